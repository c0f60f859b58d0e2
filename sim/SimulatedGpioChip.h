// SPDX-License-Identifier: GPL-3.0-or-later
// GPIO lines of a simulated chip, wired to the simulated module as the
// settings say (RS, R/W, the enables, D4-D7 or D0-D7). It stands behind the
// GPIO link at the libgpiod level, so the link's own code runs against it.
// A line turned into an input reads what the module drives on it, or high
// where nothing does (the controller's pull-ups).
#pragma once

#include <map>
#include <string>

#include "bus/LinkSettings.h"
#include "bus/gpio/GpioSystem.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {

class SimulatedGpioChip final : public GpioSystem {
 public:
  SimulatedGpioChip(SimulatedModule& module, GpioLinkSettings wiring);

  int OpenChip(const std::string& name) override;
  int RequestOutput(int line, int value) override;
  int SetDirection(int line, bool output, int value) override;
  int SetValue(int line, int value) override;
  int GetValue(int line) override;
  void CloseChip() override;

  // Switch: the chip vanishes; every call fails with this errno.
  int FailWith = 0;
  long Calls() const { return calls_; }

 private:
  struct Line {
    bool output = true;
    bool level = false;
  };
  bool Level(int line) const;
  void Apply();

  SimulatedModule* module_;
  GpioLinkSettings wiring_;
  bool open_ = false;
  std::map<int, Line> lines_;
  long calls_ = 0;
};

}  // namespace lcdbench
