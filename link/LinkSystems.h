// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel interfaces the links are made on: the parallel-port backends at
// a base address, i2c-dev and libgpiod. The program takes the system's;
// tests put their own here (a recording port, a simulated expander), so no
// test opens a device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lcdbench {

class GpioSystem;
class I2cSystem;
class PortIo;

struct LinkSystems {
  // A parallel-port backend opened at a base address, returned even when it
  // failed so that its Failure shows; nullptr: none on this system.
  std::function<std::unique_ptr<PortIo>(std::uint16_t base)> OpenPpdev;
  std::function<std::unique_ptr<PortIo>(std::uint16_t base)> OpenDirect;
  std::function<std::unique_ptr<I2cSystem>()> MakeI2c;
  // nullptr, or a function that gives nullptr: built without libgpiod.
  std::function<std::unique_ptr<GpioSystem>()> MakeGpio;

  static LinkSystems System();
};

}  // namespace lcdbench
