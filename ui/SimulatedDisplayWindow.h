// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Simulierte Anzeige": the glass of the simulated module beside
// the main window. It lives as long as the main window and cannot be closed
// on its own.
#pragma once

#include <QWidget>

#include "display/DisplayProfile.h"

namespace lcdbench {

class LcdView;
class SimulatedModule;

class SimulatedDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  SimulatedDisplayWindow(const SimulatedModule& module, QWidget* parent);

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
  LcdView* view_;
  bool closing_ = false;
};

}  // namespace lcdbench
