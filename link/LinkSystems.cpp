// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkSystems.h"

#include "bus/gpio/GpioSystem.h"
#include "bus/i2c/I2cSystem.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/PpdevPortIo.h"

#if defined(LCDBENCH_HAVE_DIRECT_IO)
#include "bus/lpt/DirectPortIo.h"
#endif

namespace lcdbench {
namespace {

// Fills the table of openers with the system's backends. A port backend is returned whether or not
// Open() succeeded, so the caller must ask it whether it started; filling the table opens no
// device, as the entries are functions called later.
template <typename Backend>
std::unique_ptr<PortIo> OpenBackend(std::uint16_t base) {
  auto backend = std::make_unique<Backend>();
  backend->Open(base);
  return backend;
}

}  // namespace

LinkSystems LinkSystems::System() {
  LinkSystems systems;
  systems.OpenPpdev = &OpenBackend<PpdevPortIo>;
#if defined(LCDBENCH_HAVE_DIRECT_IO)
  systems.OpenDirect = &OpenBackend<DirectPortIo>;
#else
  // Built without direct I/O, the choice still gives a port, one that carries the reason.
  systems.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    AccessFailure none;
    none.Of = AccessFailure::Backend::Direct;
    none.What = AccessFailure::Step::Unavailable;
    return std::make_unique<NullPortIo>(none);
  };
#endif
  systems.MakeI2c = &MakeLinuxI2cSystem;
  systems.MakeGpio = &MakeLibgpiodSystem;
  return systems;
}

}  // namespace lcdbench
