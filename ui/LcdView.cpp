// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LcdView.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "display/ProfileChecks.h"

namespace lcdbench {
namespace {

constexpr int kDotColumns = 5;
constexpr int kDotRows = 8;
constexpr int kCursorRow = 7;
constexpr std::uint8_t kAllDots = 0x1F;
// Spacing in dot pitches: between characters, between lines, glass margin.
constexpr int kCharGap = 1;
constexpr int kLineGap = 2;
constexpr int kGlassMargin = 3;
constexpr int kBezel = 10;
constexpr int kStatusSpacing = 6;
constexpr int kBlinkIntervalMs = 400;
// Soon enough to look immediate.
constexpr int kChangeLookMs = 40;
constexpr int kPreferredPitch = 4;
constexpr int kSmallestPitchWithGaps = 3;
// The status lines start at the bezel's left edge of a glass as wide as the
// window, wherever a narrower glass sits.
constexpr int kStatusLeft = kBezel / 2;

int CellsWidth(int columns) {
  return 2 * kGlassMargin + columns * kDotColumns + std::max(columns - 1, 0) * kCharGap;
}
int CellsHeight(int rows) {
  return 2 * kGlassMargin + rows * kDotRows + std::max(rows - 1, 0) * kLineGap;
}

}  // namespace

LcdView::LcdView(const SimulatedModule& module, QWidget* parent)
    : QWidget(parent), module_(&module) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  blinkTimer_.setInterval(kBlinkIntervalMs);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    blinkPhase_ = !blinkPhase_;
    // Repaint only when a blinking block can be on the glass.
    for (int i = 0; i < 2; ++i) {
      if (module_->Controller(i).DisplayOn() && module_->Controller(i).BlinkOn()) {
        update();
        return;
      }
    }
  });
  blinkTimer_.start();
  changeTimer_.setInterval(kChangeLookMs);
  connect(&changeTimer_, &QTimer::timeout, this, [this] {
    if (module_->Changes() != drawnChanges_) {
      update();
    }
  });
  changeTimer_.start();
}

void LcdView::SetProfile(const DisplayProfile& profile) {
  profile_ = profile;
  updateGeometry();
  update();
}

void LcdView::Refresh() {
  update();
}

void LcdView::SetBlinkPhase(bool on) {
  blinkPhase_ = on;
  update();
}

// A profile may describe more than its tables hold; only table positions
// are drawn, the rest of the glass stays blank.
int LcdView::Columns() const {
  return std::clamp(profile_.TxtResX, 0, kTablePositions);
}
int LcdView::Rows() const {
  return std::clamp(profile_.TxtResY, 0, kTablePositions);
}

int LcdView::StatusHeight() const {
  return kStatusSpacing + StatusLineCount() * fontMetrics().height();
}

int LcdView::ControllerLines() const {
  // A module with one controller shows no line of a second.
  return UsesSecondController(profile_) ? 2 : 1;
}

int LcdView::StatusLineCount() const {
  return ControllerLines() + (module_->Faults().Any() ? 1 : 0);
}

QSize LcdView::SizeForPitch(int pitch) const {
  return {std::max(CellsWidth(Columns()) * pitch + 2 * kBezel, StatusWidth()),
          CellsHeight(Rows()) * pitch + 2 * kBezel + StatusHeight()};
}

int LcdView::UsualPitch() {
  return kPreferredPitch;
}

void LcdView::SetPitch(int pitch) {
  pitch = std::clamp(pitch, 1, kPreferredPitch);
  if (pitch != pitch_) {
    pitch_ = pitch;
    updateGeometry();
  }
}

int LcdView::StatusWidth() const {
  // The longest a controller's line gets (a CG-RAM address, six figures of
  // lost bytes), so that a narrow glass never cuts it as it changes.
  int widest = fontMetrics().horizontalAdvance(
      QStringLiteral("Controller 2 (CharCtrl 1): Adresse 0x7F (CG-RAM), 8 Bit, 2 Zeilen, "
                     "verlorene Bytes: 999999"));
  if (StatusLineCount() > ControllerLines()) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(FaultStatusText(module_->Faults())));
  }
  return kStatusLeft + widest + kStatusLeft;
}

QSize LcdView::sizeHint() const {
  return SizeForPitch(pitch_);
}
QSize LcdView::minimumSizeHint() const {
  return SizeForPitch(1);
}

LcdView::Geometry LcdView::ComputeGeometry(QSize size) const {
  Geometry g;
  const int availableWidth = size.width() - 2 * kBezel;
  const int availableHeight = size.height() - 2 * kBezel - StatusHeight();
  g.pitch = std::max(
      1, std::min(availableWidth / CellsWidth(Columns()), availableHeight / CellsHeight(Rows())));
  // A gap between dots from a pitch of 3 on, about a sixth of it; below
  // that a gap would leave three quarters of a lit dot unlit, and a small
  // glass faint.
  g.dot = g.pitch >= kSmallestPitchWithGaps ? g.pitch - std::max(1, g.pitch / 6) : g.pitch;
  const int width = CellsWidth(Columns()) * g.pitch;
  const int height = CellsHeight(Rows()) * g.pitch;
  const int left = std::max(kBezel, (size.width() - width) / 2);
  g.glass = QRect(left, kBezel, width, height);
  g.bezel = g.glass.adjusted(-kBezel / 2, -kBezel / 2, kBezel / 2, kBezel / 2);
  g.statusTop = g.glass.bottom() + kBezel + kStatusSpacing;
  return g;
}

QRect LcdView::DotRect(int position, int dotRow, int dotColumn) const {
  const int columns = Columns();
  if (columns == 0 || position < 0 || position >= std::min(columns * Rows(), kTablePositions) ||
      dotRow < 0 || dotRow >= kDotRows || dotColumn < 0 || dotColumn >= kDotColumns) {
    return {};
  }
  const Geometry g = ComputeGeometry(size());
  const int row = position / columns;
  const int column = position % columns;
  const int x = kGlassMargin + column * (kDotColumns + kCharGap) + dotColumn;
  const int y = kGlassMargin + row * (kDotRows + kLineGap) + dotRow;
  return {g.glass.left() + x * g.pitch, g.glass.top() + y * g.pitch, g.dot, g.dot};
}

void LcdView::ShownRows(int position, std::uint8_t rows[kDotRows]) const {
  std::fill(rows, rows + kDotRows, 0);
  const std::uint8_t ctrl = profile_.CharCtrl[position];
  if (ctrl > 1) {
    return;
  }
  const Hd44780& controller = module_->Controller(ctrl);
  if (!controller.DisplayOn()) {
    return;
  }
  const std::uint8_t address = profile_.CharAdr[position];
  const std::uint8_t code = controller.ShownCode(address);
  for (int r = 0; r < kDotRows; ++r) {
    rows[r] = controller.GlyphRow(code, r);
  }
  if (!controller.CursorShownAt(address)) {
    return;
  }
  if (controller.CursorOn()) {
    rows[kCursorRow] = kAllDots;
  }
  if (controller.BlinkOn() && blinkPhase_) {
    std::fill(rows, rows + kDotRows, kAllDots);
  }
}

QString LcdView::StatusText(int index, const Hd44780& controller) {
  const QString address = QString::number(controller.AddressCounter(), 16)
                              .toUpper()
                              .rightJustified(2, QLatin1Char('0'));
  // Counted from 1 as a user counts, with the number the settings file's
  // CharCtrl gives the same controller.
  return QStringLiteral(
             "Controller %1 (CharCtrl %2): Adresse 0x%3%4, %5 Bit, %6, verlorene Bytes: %7")
      .arg(index + 1)
      .arg(index)
      .arg(address)
      .arg(controller.AddressInCgram() ? QStringLiteral(" (CG-RAM)") : QString())
      .arg(controller.EightBitInterface() ? 8 : 4)
      .arg(controller.TwoLineMode() ? QStringLiteral("2 Zeilen") : QStringLiteral("1 Zeile"))
      .arg(controller.LostBytes());
}

QString LcdView::FaultStatusText(const SimFaults& faults) {
  QString list = QString::fromStdString(FormatSimFaults(faults));
  list.replace(u',', QStringLiteral(", "));
  return QStringLiteral("Simulierte Fehler: ") + list;
}

void LcdView::paintEvent(QPaintEvent* /*event*/) {
  drawnChanges_ = module_->Changes();
  QPainter painter(this);
  const Geometry g = ComputeGeometry(size());

  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x26, 0x28, 0x24));
  painter.drawRoundedRect(g.bezel, kBezel / 2, kBezel / 2);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(g.glass, GlassColour());

  const int positions = std::min(Columns() * Rows(), kTablePositions);
  const QColor lit = LitDotColour();
  const QColor unlit = UnlitDotColour();
  std::uint8_t rows[kDotRows];
  for (int p = 0; p < positions; ++p) {
    ShownRows(p, rows);
    const QRect first = DotRect(p, 0, 0);
    for (int r = 0; r < kDotRows; ++r) {
      for (int c = 0; c < kDotColumns; ++c) {
        const bool on = (rows[r] >> (kDotColumns - 1 - c)) & 1;
        painter.fillRect(first.translated(c * g.pitch, r * g.pitch), on ? lit : unlit);
      }
    }
  }

  painter.setPen(palette().color(QPalette::WindowText));
  const int lineHeight = fontMetrics().height();
  for (int i = 0; i < StatusLineCount(); ++i) {
    const QRect line(kStatusLeft, g.statusTop + i * lineHeight, width() - kStatusLeft, lineHeight);
    const QString text = i < ControllerLines() ? StatusText(i, module_->Controller(i))
                                               : FaultStatusText(module_->Faults());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

}  // namespace lcdbench
