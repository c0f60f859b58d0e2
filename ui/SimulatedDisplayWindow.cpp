// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SimulatedDisplayWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "sim/SimulatedModule.h"
#include "ui/LcdView.h"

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
}

void SimulatedDisplayWindow::SetProfile(const DisplayProfile& profile) {
  view_->SetProfile(profile);
  view_->updateGeometry();
  adjustSize();
}

void SimulatedDisplayWindow::FitInto(QSize room) {
  view_->FitInto(room);
  adjustSize();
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
