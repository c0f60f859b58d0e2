// SPDX-License-Identifier: GPL-3.0-or-later
// GPIO lines as a link: libgpiod (or simulated lines wired to a simulated
// module) behind the tracing decorator, the lines, and the HD44780 protocol
// over them.
#pragma once

#include <memory>

#include "bus/Clock.h"
#include "bus/TraceEvents.h"
#include "bus/gpio/GpioLines.h"
#include "bus/gpio/GpioSystem.h"
#include "bus/gpio/TracingGpioSystem.h"
#include "bus/lines/LineLink.h"
#include "link/LinkSystems.h"
#include "link/OpenLink.h"

namespace lcdbench {

class GpioLineLink final : public OpenLink {
 public:
  // Opens the chip and requests the lines the settings name.
  GpioLineLink(const LinkSettings& settings, const LinkSystems& systems, TraceHub& trace,
               Clock& clock);
  ~GpioLineLink() override;

  DisplayLink& Display() override { return link_; }
  LinkDescription Describe() const override;
  const LinkSettings& Settings() const override { return settings_; }
  std::shared_ptr<SimulatedModule> Module() const override { return module_; }

 private:
  LinkSettings settings_;
  std::shared_ptr<SimulatedModule> module_;
  std::unique_ptr<GpioSystem> system_;
  TracingGpioSystem traced_;
  GpioLines lines_;
  LineLink link_;
};

}  // namespace lcdbench
