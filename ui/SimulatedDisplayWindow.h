// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Simulierte Anzeige": the glass of the simulated module beside
// the main window. It lives while the link in use has a simulated module
// and cannot be closed on its own; it keeps the module it shows alive.
#pragma once

#include <QWidget>
#include <memory>

#include "display/DisplayProfile.h"

namespace lcdbench {

class LcdView;
class SimulatedModule;

class SimulatedDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  SimulatedDisplayWindow(std::shared_ptr<const SimulatedModule> module, QWidget* parent);

  // The module it shows.
  const SimulatedModule* Shows() const { return module_.get(); }

  void SetProfile(const DisplayProfile& profile);
  // After every command: shows what the module holds now.
  void Refresh();
  // Its size for the profile, within `room` where the usual size is larger.
  void FitInto(QSize room);
  // The main window closes: this window goes with it.
  void CloseWithProgram();

  LcdView* View() const { return view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::shared_ptr<const SimulatedModule> module_;
  LcdView* view_;
  bool closing_ = false;
};

}  // namespace lcdbench
