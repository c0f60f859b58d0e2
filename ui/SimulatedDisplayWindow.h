// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Simulierte Anzeige": the glass of the simulated module beside
// the main window. It lives as long as the main window and cannot be closed
// on its own.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "display/DisplayProfile.h"

namespace lcdbench {

class LcdView;
class SimulatedModule;

class SimulatedDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  // `parent` is the main window, which the glass goes beside.
  SimulatedDisplayWindow(const SimulatedModule& module, QWidget* parent);

  // Another size of glass: placed again when shown.
  void SetProfile(const DisplayProfile& profile);
  // After every command: shows what the module holds now.
  void Refresh();
  // Shown beside the main window, at the largest dot pitch at which it has
  // room there whole; else whole on the screen, over as little of the main
  // window as can be.
  void ShowBesideMainWindow();
  // The main window closes: this window goes with it.
  void CloseWithProgram();

  // The screen area windows may take: the main window's screen's available
  // geometry unless a test says otherwise.
  std::function<QRect()> AvailableArea;

  LcdView* View() const { return view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  LcdView* view_;
  bool closing_ = false;
};

}  // namespace lcdbench
