// The glass of the simulated module: every text position of the current
// profile drawn as a 5x8 dot matrix, as a person would see the real display.
#pragma once

#include <QWidget>

#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {

class LcdView : public QWidget {
  Q_OBJECT

 public:
  explicit LcdView(const SimulatedModule& module, QWidget* parent = nullptr);

  // Which controller and address each position shows; redraws.
  void SetProfile(const DisplayProfile& profile);
  // Redraws from the module's current state (after every command).
  void Refresh();
};

}  // namespace lcdbench
