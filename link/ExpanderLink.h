// SPDX-License-Identifier: GPL-3.0-or-later
// A PCF8574 backpack as a link: i2c-dev (or the simulated expander soldered
// to a simulated module) behind the tracing decorator, the expander's pins,
// and the HD44780 protocol over them.
#pragma once

#include <memory>

#include "bus/Clock.h"
#include "bus/TraceEvents.h"
#include "bus/i2c/I2cSystem.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/i2c/TracingI2cSystem.h"
#include "bus/lines/LineLink.h"
#include "link/LinkSystems.h"
#include "link/OpenLink.h"

namespace lcdbench {

class ExpanderLink final : public OpenLink {
 public:
  // Opens the expander the settings name.
  ExpanderLink(const LinkSettings& settings, const LinkSystems& systems, TraceHub& trace,
               Clock& clock);
  ~ExpanderLink() override;

  DisplayLink& Display() override { return link_; }
  LinkDescription Describe() const override;
  const LinkSettings& Settings() const override { return settings_; }
  std::shared_ptr<SimulatedModule> Module() const override { return module_; }
  PinMapSearch DetectPinMap(std::uint8_t functionSet) override;

 private:
  LinkSettings settings_;
  std::shared_ptr<SimulatedModule> module_;
  std::unique_ptr<I2cSystem> system_;
  TracingI2cSystem traced_;
  Pcf8574Lines lines_;
  LineLink link_;
};

}  // namespace lcdbench
