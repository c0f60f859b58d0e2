// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ExpanderLink.h"

#include <cerrno>

#include "bus/i2c/Pcf8574PinMapDetection.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"

namespace lcdbench {
namespace {

// A system without i2c-dev: nothing can be opened.
class NoI2c final : public I2cSystem {
 public:
  std::vector<std::string> ListAdapters() override { return {}; }
  // Failures are negative errno values, as from a real adapter, so the layers above need no
  // special case for a missing system.
  int Open(const std::string&) override { return -ENOSYS; }
  int SetSlave(int, std::uint16_t) override { return -ENOSYS; }
  int Write(int, const std::uint8_t*, std::size_t) override { return -ENOSYS; }
  int Read(int, std::uint8_t*, std::size_t) override { return -ENOSYS; }
  void Close(int) override {}
};

// Simulation comes first, then the caller's factory. An empty factory and one that returns null
// both end at NoI2c, so the result is never null and the constructor may dereference it.
std::unique_ptr<I2cSystem> MakeSystem(const LinkSettings& settings, const LinkSystems& systems,
                                      const std::shared_ptr<SimulatedModule>& module) {
  std::unique_ptr<I2cSystem> system;
  if (module != nullptr) {
    const Pcf8574Wiring& wiring = settings.I2c.Wiring;
    system = std::make_unique<SimulatedPcf8574>(*module, wiring.Map, wiring.SecondEnable,
                                                settings.I2c.Address);
  } else if (systems.MakeI2c) {
    system = systems.MakeI2c();
  }
  return system != nullptr ? std::move(system) : std::make_unique<NoI2c>();
}

}  // namespace

// Members are built in the order the header declares them, and each uses the ones before it:
// module, system, tracer, lines, link. Reordering the declarations would hand out references to
// objects not yet built, or destroy one while a later member still refers to it.
ExpanderLink::ExpanderLink(const LinkSettings& settings, const LinkSystems& systems,
                           TraceHub& trace, Clock& clock)
    : settings_(settings),
      module_(settings.Simulated ? std::make_shared<SimulatedModule>(clock) : nullptr),
      system_(MakeSystem(settings, systems, module_)),
      traced_(*system_, trace),
      lines_(traced_, settings.I2c.Wiring),
      link_(lines_, clock, settings.I2c.ReadBack) {
  // A failed open does not throw away the link object; Describe reports the outcome through
  // Started and Failure.
  lines_.Open(settings.I2c.Adapter, settings.I2c.Address);
}

ExpanderLink::~ExpanderLink() = default;

LinkDescription ExpanderLink::Describe() const {
  LinkDescription description;
  description.Kind = LinkKind::I2c;
  description.Access = lines_.Describe();
  description.Simulated = module_ != nullptr;
  description.DataLines = lines_.EightBit() ? 8 : 4;
  description.ReadWriteWired = lines_.HasReadWrite();
  // What the user asked for, while CanReadBack below is what the link can do; the two may differ.
  description.ReadBackChosen = settings_.I2c.ReadBack;
  description.ReadBackSetting = ReadBackSwitch::LinkReadBack;
  description.CanReadBack = link_.CanReadBack();
  description.Started = lines_.Started();
  description.Failure = lines_.Failure();
  description.Pins = lines_.Wiring().Pins();
  return description;
}

PinMapSearch ExpanderLink::DetectPinMap(std::uint8_t functionSet) {
  PinMapSearch search;
  // Without an open expander there is nothing to probe, so the search returns early and carries
  // the reason the lines did not start.
  if (!lines_.Started()) {
    search.Failure = lines_.Failure();
    return search;
  }
  // The search is given both the lines and the protocol link over them. The wiring is set again
  // afterwards whatever the outcome, found or not.
  search.Map = DetectPcf8574PinMap(lines_, link_, functionSet);
  // The link goes on as its settings say; the map found is for the user to
  // choose.
  lines_.SetWiring(settings_.I2c.Wiring);
  return search;
}

}  // namespace lcdbench
