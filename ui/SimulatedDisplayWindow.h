// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Simulierte Anzeige": the glass of the simulated module beside
// the main window. It lives while the link in use has a simulated module
// and cannot be closed on its own; it keeps the module it shows alive.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "display/DisplayProfile.h"

namespace lcdbench {

class LcdView;
class SimulatedModule;

class SimulatedDisplayWindow : public QWidget {
  Q_OBJECT

 public:
  // `parent` is the main window, which the glass goes beside.
  SimulatedDisplayWindow(std::shared_ptr<const SimulatedModule> module, QWidget* parent);

  // The module it shows.
  const SimulatedModule* Shows() const { return module_.get(); }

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
  std::shared_ptr<const SimulatedModule> module_;
  LcdView* view_;
  bool closing_ = false;
};

}  // namespace lcdbench
