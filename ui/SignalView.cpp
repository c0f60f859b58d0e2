// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SignalView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "link/SignalPulses.h"
#include "link/SignalRecording.h"

namespace lcdbench {
namespace {

// Draws one SignalCommand as a scrollable timing diagram. SetCommand keeps a pointer to the
// command, derives the rows from its wiring and fits scale and scroll ranges to it; painting then
// reads that state without changing it. TimeAt and XOf are the one link between pixels and time,
// and both rest on scale_ and the horizontal scroll value, so a change of either moves axis,
// levels, bytes and labels together. A change to the command, the scale or the size has to be
// followed by UpdateScrollRange.
constexpr double kMinScale = 1e-4;
constexpr double kMaxScale = 1000.0;
// The scroll bar counts pixels in an int: the whole width stays below.
constexpr double kMaxWidth = 1e9;
// Free pixels after the command's end, so that its last change can be scrolled clear of the right
// edge.
constexpr int kRightMargin = 40;

double Microseconds(Clock::Duration at) {
  return std::chrono::duration<double, std::micro>(at).count();
}

// A tick spacing of 1, 2 or 5 times a power of ten microseconds, at least
// `pixels` apart at `scale`.
double TickSpacing(double scale, double pixels) {
  const double least = pixels / scale;
  // The power of ten at or below the least spacing. With scale 4 and 100 pixels, least is 25 and
  // step 10; 10 and 20 are too small, so the ticks stand 50 µs apart, which is 200 pixels.
  double step = std::pow(10.0, std::floor(std::log10(least)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (step * factor >= least) {
      return step * factor;
    }
  }
  // Reached only if rounding in log10 or pow leaves ten steps just short of least.
  return step * 10.0;
}

QString MicrosecondsText(double us) {
  return QString::number(us, 'g', 10) + QString::fromUtf8(" µs");
}

}  // namespace

SignalView::SignalView(QWidget* parent) : QAbstractScrollArea(parent) {
  // Focus by click as well as by Tab, since the keys of keyPressEvent arrive only with the focus.
  setFocusPolicy(Qt::StrongFocus);
  // Rows that do not fit a small window scroll up and down under the axis.
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The whole viewport is painted anew on scrolling, because names and axis stay in place while
  // the rest moves.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
          [this] { viewport()->update(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          [this] { viewport()->update(); });
}

// Null and an empty command both become nullptr, so the other methods need only that one test. The
// pointer is not owned. The scale is only ever lowered here: a command of 1e9 µs brings 4 pixels
// per microsecond down to 1, and a shorter command afterwards keeps that 1 until the user zooms.
void SignalView::SetCommand(const SignalCommand* command) {
  command_ = command != nullptr && !command->Empty() ? command : nullptr;
  lines_.clear();
  if (command_ != nullptr && command_->Wiring) {
    lines_ = WiredLines(command_->Wiring->Pins);
  }
  // A scale chosen for a short command may be too fine for a long one.
  scale_ = std::min(scale_, std::max(kMinScale, kMaxWidth / std::max(1.0, Duration())));
  horizontalScrollBar()->setValue(0);
  // Needs the new lines_ and scale_, from which it takes the height and width of the content.
  UpdateScrollRange();
  updateGeometry();
  viewport()->update();
}

// Also the origin of the time axis: unscrolled, time 0 lies at this x. A row name wider than "E1
// Byte" would be cut off.
int SignalView::NameWidth() const {
  const QFontMetrics metrics(font());
  return metrics.horizontalAdvance(QStringLiteral("E1 Byte")) + 2 * metrics.averageCharWidth();
}

int SignalView::RowHeight() const {
  return QFontMetrics(font()).height() * 3 / 2 + 4;
}

int SignalView::AxisHeight() const {
  return QFontMetrics(font()).height() + 10;
}

double SignalView::Duration() const {
  return command_ == nullptr ? 0.0 : Microseconds(command_->End - command_->Start);
}

// The inverse of XOf. With names 70 wide, scroll value 200 and scale 4, x = 110 is (110 - 70 +
// 200) / 4 = 60 µs, and XOf(60) gives 70 + 240 - 200 = 110 again.
double SignalView::TimeAt(int x) const {
  return (x - NameWidth() + horizontalScrollBar()->value()) / scale_;
}

double SignalView::XOf(double us) const {
  return NameWidth() + us * scale_ - horizontalScrollBar()->value();
}

// The ranges cover only what does not fit: 1000 µs at scale 4 make 4040 pixels with the margin, so
// with 800 visible the bar runs from 0 to 3240. Content that fits gives the range 0 to 0. The
// lower bounds of 1 keep the steps positive in a window narrower than the names.
void SignalView::UpdateScrollRange() {
  const double content = std::min(Duration() * scale_, kMaxWidth) + kRightMargin;
  const int visible = std::max(1, viewport()->width() - NameWidth());
  QScrollBar* bar = horizontalScrollBar();
  bar->setPageStep(visible);
  bar->setSingleStep(std::max(1, visible / 10));
  bar->setRange(0, std::max(0, static_cast<int>(content) - visible));
  const int rows = static_cast<int>(RowNames().size()) * RowHeight();
  const int room = std::max(1, viewport()->height() - AxisHeight());
  verticalScrollBar()->setPageStep(room);
  verticalScrollBar()->setSingleStep(RowHeight());
  verticalScrollBar()->setRange(0, std::max(0, rows - room));
}

void SignalView::ZoomAbout(double factor, int x) {
  const double upper = std::min(kMaxScale, kMaxWidth / std::max(1.0, Duration()));
  // std::clamp requires its upper bound not to be below the lower one, hence the inner max for
  // very long commands.
  const double scale = std::clamp(scale_ * factor, kMinScale, std::max(kMinScale, upper));
  if (scale == scale_) {
    return;
  }
  // Must be read before scale_ changes, as TimeAt divides by it.
  const double at = TimeAt(x);
  scale_ = scale;
  // The range has to grow first, or the bar would cut the new value to the old maximum.
  UpdateScrollRange();
  // TimeAt solved for the scroll value. With names 70 wide, x = 470 and no scrolling, scale 4 puts
  // 100 µs under the pointer; at scale 8 the value becomes 800 - 400 = 400, which keeps it there.
  // Near either end the bar limits the value and the time under x shifts.
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(at * scale_ - (x - NameWidth()))));
  // Needed because the bar sends no valueChanged when its value stays the same, for example when
  // zooming at time 0.
  viewport()->update();
}

void SignalView::ZoomIn() {
  ZoomAbout(2.0, NameWidth() + (viewport()->width() - NameWidth()) / 2);
}

void SignalView::ZoomOut() {
  ZoomAbout(0.5, NameWidth() + (viewport()->width() - NameWidth()) / 2);
}

std::vector<int> SignalView::Controllers() const {
  std::vector<int> controllers;
  for (int ctrl = 0; ctrl < 2; ++ctrl) {
    if (std::find(lines_.begin(), lines_.end(), EnableLine(ctrl)) != lines_.end()) {
      controllers.push_back(ctrl);
    }
  }
  return controllers;
}

// The order, lines first and then one byte row per wired enable, must match the order in which
// paintEvent paints the rows. The count also sets the vertical scroll range.
QStringList SignalView::RowNames() const {
  QStringList names;
  for (ModuleLine line : lines_) {
    names << QString::fromUtf8(ModuleLineName(line).data(),
                               static_cast<qsizetype>(ModuleLineName(line).size()));
  }
  for (int ctrl : Controllers()) {
    names << QStringLiteral("E%1 Byte").arg(ctrl + 1);
  }
  return names;
}

// Places labels greedily: each pulse in view gets its label only if it keeps a gap to those
// already placed, so earlier writes win over later ones and reads take what remains. The result
// depends on scroll position and zoom.
std::vector<SignalView::LabelPlace> SignalView::Labels(int ctrl) const {
  std::vector<LabelPlace> places;
  if (command_ == nullptr) {
    return places;
  }
  const QFontMetrics metrics(font());
  const int left = NameWidth();
  const int right = viewport()->width();
  const int gap = metrics.averageCharWidth();
  // The bytes written come first, the answers read (busy flag, address)
  // where room is left: they are what a person looks for.
  for (const bool reads : {false, true}) {
    for (const SignalPulse& pulse : command_->Pulses) {
      if (pulse.Controller != ctrl || pulse.Read != reads) {
        continue;
      }
      const double x = XOf(Microseconds(pulse.Rise - command_->Start));
      // Leaving the loop here relies on the pulses being in order of their rise.
      if (x > right) {
        break;
      }
      if (x < left) {
        continue;  // its label would start under the names
      }
      const QString text = QString::fromStdString(PulseLabel(pulse));
      const int width = metrics.horizontalAdvance(text);
      const int start = static_cast<int>(std::lround(x)) + 2;
      // Two spans are free of each other if one starts at or after the other's end plus the gap. A
      // label at 100 with width 20 and gap 7 blocks starts up to 126 on its right; 127 is free.
      const bool free = std::none_of(places.begin(), places.end(), [&](const LabelPlace& placed) {
        return start < placed.X + placed.Width + gap && placed.X < start + width + gap;
      });
      if (free) {
        places.push_back({start, width, text});
      }
    }
  }
  // The reads were appended after all the writes, so the places are not yet from left to right.
  std::sort(places.begin(), places.end(),
            [](const LabelPlace& a, const LabelPlace& b) { return a.X < b.X; });
  return places;
}

QStringList SignalView::VisibleLabels(int ctrl) const {
  QStringList texts;
  for (const LabelPlace& place : Labels(ctrl)) {
    texts << place.Text;
  }
  return texts;
}

QSize SignalView::sizeHint() const {
  // Room for the parallel port's twelve lines and both byte rows before
  // the first command arrives, so that the window need not grow then.
  const int rows = std::max(14, static_cast<int>(RowNames().size()));
  return {NameWidth() + 800, AxisHeight() + rows * RowHeight() +
                                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth() + 4};
}

QSize SignalView::minimumSizeHint() const {
  return {NameWidth() + 120, AxisHeight() + 4 * RowHeight()};
}

void SignalView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void SignalView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A wheel notch is 120 units and scrolls by one single step; finer wheels send less and scroll
  // by a fraction of it. Shift turns an upright wheel sideways.
  if (delta.y() == 0 || (event->modifiers() & Qt::ShiftModifier)) {
    // Sideways: scroll.
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                    steps * horizontalScrollBar()->singleStep() / 120);
    event->accept();
    return;
  }
  // The exponent makes partial turns add up: one notch doubles the scale, and two half notches
  // multiply it by the square root of 2 twice.
  ZoomAbout(std::pow(2.0, delta.y() / 120.0), static_cast<int>(event->position().x()));
  event->accept();
}

void SignalView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
      ZoomIn();
      return;
    case Qt::Key_Minus:
      ZoomOut();
      return;
    case Qt::Key_Left:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return;
    case Qt::Key_Right:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return;
    case Qt::Key_Up:
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return;
    case Qt::Key_Down:
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return;
    case Qt::Key_Home:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
      return;
    case Qt::Key_End:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void SignalView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  if (command_ == nullptr) {
    return;
  }
  // Vertical scrolling enters the painting only here; rows above the axis edge get a smaller top
  // and are clipped.
  const int firstTop = AxisHeight() - verticalScrollBar()->value();
  painter.save();
  // The first clip spans the full height, because PaintAxis draws its grid lines down through the
  // rows; the rows are then painted over them.
  painter.setClipRect(NameWidth(), 0, viewport()->width() - NameWidth(), viewport()->height());
  PaintAxis(painter);
  // The rows scroll under the axis, which stays.
  painter.setClipRect(NameWidth(), AxisHeight(), viewport()->width() - NameWidth(),
                      viewport()->height() - AxisHeight());
  int top = firstTop;
  for (ModuleLine line : lines_) {
    PaintLine(painter, line, top);
    top += RowHeight();
  }
  for (int ctrl : Controllers()) {
    PaintBytes(painter, ctrl, top);
    top += RowHeight();
  }
  painter.restore();
  // The names stay at the left whatever is scrolled.
  painter.setPen(palette().color(QPalette::Text));
  painter.setClipRect(0, AxisHeight(), NameWidth(), viewport()->height() - AxisHeight());
  top = firstTop;
  for (const QString& name : RowNames()) {
    painter.drawText(QRect(4, top, NameWidth() - 8, RowHeight()), Qt::AlignVCenter | Qt::AlignLeft,
                     name);
    top += RowHeight();
  }
  painter.setClipping(false);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(NameWidth() - 1, 0, NameWidth() - 1, viewport()->height());
}

void SignalView::PaintAxis(QPainter& painter) const {
  const QFontMetrics metrics(font());
  const double spacing =
      TickSpacing(scale_, metrics.horizontalAdvance(QStringLiteral("0000000 µs")) +
                              metrics.averageCharWidth() * 2);
  // Rounded down to a multiple of the spacing, so ticks keep their round times while scrolling: a
  // view from 130 µs with spacing 50 starts at 100. That tick lies left of the area, but the end
  // of its label may still show.
  const double first = std::floor(std::max(0.0, TimeAt(NameWidth())) / spacing) * spacing;
  const double last = TimeAt(viewport()->width());
  const int bottom = AxisHeight() - 2;
  for (double us = first; us <= last; us += spacing) {
    const int x = static_cast<int>(std::lround(XOf(us)));
    painter.setPen(palette().color(QPalette::Midlight));
    painter.drawLine(x, bottom, x, viewport()->height());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawLine(x, bottom - 4, x, bottom);
    // Rounding to four decimals removes the error that repeated adding of the spacing builds up.
    painter.drawText(x + 3, bottom - 4, MicrosecondsText(std::round(us * 1e4) / 1e4));
  }
}

// Draws one horizontal stretch per level held and an upright edge at each change. In a row 28
// high, high lies 7, low 23 and any other level 15 pixels below top; the last is dashed.
void SignalView::PaintLine(QPainter& painter, ModuleLine line, int top) const {
  const int high = top + RowHeight() / 4;
  const int low = top + RowHeight() - RowHeight() / 5;
  const int middle = (high + low) / 2;
  const auto y_of = [&](LineLevel level) {
    switch (level) {
      case LineLevel::High:
        return high;
      case LineLevel::Low:
        return low;
      default:
        return middle;
    }
  };
  const QPen drawn(palette().color(QPalette::Text), 1.5);
  // A high level is shaded, so that it is told from the low one of the row
  // above at a glance.
  QColor fill = palette().color(QPalette::Highlight);
  fill.setAlpha(40);
  QPen undriven(palette().color(QPalette::Mid), 1, Qt::DashLine);
  const auto pen_of = [&](LineLevel level) {
    return level == LineLevel::High || level == LineLevel::Low ? drawn : undriven;
  };
  const double from = TimeAt(NameWidth());
  const double to = TimeAt(viewport()->width());
  const std::deque<LineSample>& samples = command_->Samples;
  // The first sample in view, and the level before it.
  auto it = std::lower_bound(samples.begin(), samples.end(), from,
                             [this](const LineSample& sample, double us) {
                               return Microseconds(sample.At - command_->Start) < us;
                             });
  // The binary search needs samples in order of time. With no sample before the view, the level
  // from before the command applies.
  LineLevel level = it == samples.begin() ? command_->Before.Get(line) : (it - 1)->Levels.Get(line);
  double x = NameWidth();
  for (; it != samples.end(); ++it) {
    const LineLevel next = it->Levels.Get(line);
    // A sample holds the levels of several lines, so this one may not have changed in it.
    if (next == level) {
      continue;
    }
    const double changeX = XOf(Microseconds(it->At - command_->Start));
    if (level == LineLevel::High) {
      painter.fillRect(QRectF(x, high, changeX - x, low - high), fill);
    }
    painter.setPen(pen_of(level));
    painter.drawLine(QPointF(x, y_of(level)), QPointF(changeX, y_of(level)));
    painter.setPen(drawn);
    painter.drawLine(QPointF(changeX, y_of(level)), QPointF(changeX, y_of(next)));
    x = changeX;
    level = next;
    // This change lies past the right edge, so the rest of the row is out of view.
    if (Microseconds(it->At - command_->Start) > to) {
      return;
    }
  }
  // The last level runs on to the command's end or the viewport's edge; max(x, end) below keeps
  // the stretch from running backwards.
  const double end = std::min<double>(viewport()->width(), XOf(Duration()) + 1);
  if (level == LineLevel::High) {
    painter.fillRect(QRectF(x, high, std::max(x, end) - x, low - high), fill);
  }
  painter.setPen(pen_of(level));
  painter.drawLine(QPointF(x, y_of(level)), QPointF(std::max(x, end), y_of(level)));
}

void SignalView::PaintBytes(QPainter& painter, int ctrl, int top) const {
  const double from = TimeAt(NameWidth());
  const double to = TimeAt(viewport()->width());
  QColor band = palette().color(QPalette::Highlight);
  band.setAlpha(60);
  for (const SignalPulse& pulse : command_->Pulses) {
    const double rise = Microseconds(pulse.Rise - command_->Start);
    const double fall = Microseconds(pulse.Fall - command_->Start);
    if (pulse.Controller != ctrl || fall < from) {
      continue;
    }
    if (rise > to) {
      break;
    }
    const double left = XOf(rise);
    // At least one pixel wide, so that a pulse of 0.5 µs still shows at scale 0.1, where it would
    // cover 0.05 pixels.
    painter.fillRect(QRectF(left, top + 2, std::max(1.0, XOf(fall) - left), RowHeight() - 4), band);
  }
  painter.setPen(palette().color(QPalette::Text));
  // Drawn after all the bands, so that no later band covers a label.
  for (const LabelPlace& place : Labels(ctrl)) {
    painter.drawText(QRect(place.X, top, place.Width + 2, RowHeight()),
                     Qt::AlignVCenter | Qt::AlignLeft, place.Text);
  }
}

}  // namespace lcdbench
