// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the GPIO link and libgpiod: one chip, its lines by
// number, requested as outputs and turned around for reads. Tests and the
// simulated lines put their own here; no test opens /dev/gpiochip*.
#pragma once

#include <memory>
#include <string>

namespace lcdbench {

class GpioSystem {
 public:
  virtual ~GpioSystem() = default;

  // Every call answers as the kernel does: 0 (or the level read), or a
  // negative errno.
  // Opens the chip by name ("gpiochip0"), path or number.
  virtual int OpenChip(const std::string& name) = 0;
  // Requests `line` for this program as an output at `value`.
  virtual int RequestOutput(int line, int value) = 0;
  // Turns a requested line into an input, or back into an output at `value`.
  virtual int SetDirection(int line, bool output, int value) = 0;
  virtual int SetValue(int line, int value) = 0;
  // The level, 0 or 1, or -errno.
  virtual int GetValue(int line) = 0;
  // Releases every line and closes the chip.
  virtual void CloseChip() = 0;
};

// libgpiod, where the program was built with it; nullptr otherwise.
std::unique_ptr<GpioSystem> MakeLibgpiodSystem();

}  // namespace lcdbench
