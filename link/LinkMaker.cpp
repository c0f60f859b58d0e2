// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkMaker.h"

#include "link/ExpanderLink.h"
#include "link/GpioLineLink.h"
#include "link/ParallelPortLink.h"

namespace lcdbench {

// Picks the OpenLink class by the settings' kind and constructs it, which also opens the device;
// the parallel port ignores `settings` and takes its address from the shared bus.
std::unique_ptr<OpenLink> MakeLink(const LinkSettings& settings, const LinkMaking& making) {
  switch (settings.Kind) {
    case LinkKind::ParallelPort:
      return std::make_unique<ParallelPortLink>(making.Port, making.Bus, making.Systems,
                                                making.Trace, making.Time);
    case LinkKind::I2c:
      return std::make_unique<ExpanderLink>(settings, making.Systems, making.Trace, making.Time);
    case LinkKind::Gpio:
      return std::make_unique<GpioLineLink>(settings, making.Systems, making.Trace, making.Time);
  }
  // Reached only by a kind outside the three above.
  return nullptr;
}

}  // namespace lcdbench
