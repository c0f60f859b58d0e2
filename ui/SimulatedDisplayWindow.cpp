// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SimulatedDisplayWindow.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "sim/SimulatedModule.h"
#include "ui/LcdView.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {

SimulatedDisplayWindow::SimulatedDisplayWindow(std::shared_ptr<const SimulatedModule> module,
                                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint),
      module_(std::move(module)),
      view_(new LcdView(*module_, this)) {
  setObjectName(QStringLiteral("SimulatedDisplayWindow"));
  setWindowTitle(QStringLiteral("Simulierte Anzeige"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  AvailableArea = [this] {
    const QWidget* main = parentWidget() != nullptr ? parentWidget() : this;
    return main->screen() != nullptr ? main->screen()->availableGeometry() : main->frameGeometry();
  };
}

void SimulatedDisplayWindow::SetProfile(const DisplayProfile& profile) {
  view_->SetProfile(profile);
  // The usual dots first: a smaller glass may have room for them again.
  view_->SetPitch(LcdView::UsualPitch());
  if (isVisible()) {
    ShowBesideMainWindow();
  } else {
    adjustSize();
  }
}

void SimulatedDisplayWindow::ShowBesideMainWindow() {
  const QWidget* parent = parentWidget();
  if (parent == nullptr) {
    show();
    return;
  }
  // Before the window manager has framed the main window the frame reads
  // as none; the move that framing causes places the glass again. The
  // glass gets the same frame.
  const QMargins frame = FrameMargins(*parent);
  const GlassPlace place =
      PlaceGlass(parent->frameGeometry(), AvailableArea(), LcdView::UsualPitch(),
                 [this, &frame](int pitch) { return view_->SizeForPitch(pitch).grownBy(frame); });
  view_->SetPitch(place.Pitch);
  // Placed by its client area: window managers honour that alike, frame or
  // not, so the two client areas line up.
  setGeometry(
      QRect(place.Corner + QPoint(frame.left(), frame.top()), view_->SizeForPitch(place.Pitch)));
  show();
}

void SimulatedDisplayWindow::Refresh() {
  view_->Refresh();
}

void SimulatedDisplayWindow::CloseWithProgram() {
  closing_ = true;
  close();
}

void SimulatedDisplayWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace lcdbench
