// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkWiring.h"

#include "bus/ParallelPortWiring.h"
#include "bus/gpio/GpioLines.h"

namespace lcdbench {

// Turns a link's settings into the event the trace gets, without opening a device; only the
// parallel port uses `portBase`, since its address comes from the caller and not from `settings`.
LinkWiringEvent WiringFor(const LinkSettings& settings, std::uint16_t portBase) {
  LinkWiringEvent wiring;
  wiring.Kind = settings.Kind;
  switch (settings.Kind) {
    case LinkKind::ParallelPort:
      wiring.PortBase = portBase;
      wiring.Pins = lpt::Pins();
      break;
    case LinkKind::I2c:
      wiring.I2cAddress = settings.I2c.Address;
      wiring.DataLines = 4;
      wiring.Pins = settings.I2c.Wiring.Pins();
      break;
    case LinkKind::Gpio:
      // Eight data lines give 8; any other count, even 0, gives 4.
      wiring.DataLines = settings.Gpio.Data.size() == 8 ? 8 : 4;
      wiring.Pins = GpioPins(settings.Gpio);
      break;
  }
  return wiring;
}

}  // namespace lcdbench
