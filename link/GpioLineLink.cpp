// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/GpioLineLink.h"

#include <cerrno>

#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

// A program built without libgpiod: the chip cannot be opened.
class NoGpio final : public GpioSystem {
 public:
  // Opening already fails with a negative errno, and the requests after it would too, so no line
  // is ever reported as working.
  int OpenChip(const std::string&) override { return -ENOSYS; }
  int RequestOutput(int, int) override { return -ENOSYS; }
  int SetDirection(int, bool, int) override { return -ENOSYS; }
  int SetValue(int, int) override { return -ENOSYS; }
  int GetValue(int) override { return -ENOSYS; }
  void CloseChip() override {}
};

// Never returns null: a simulated module wins over the factory, and NoGpio steps in when the
// factory is empty or yields nothing. The constructor relies on this when it dereferences the
// system.
std::unique_ptr<GpioSystem> MakeSystem(const LinkSettings& settings, const LinkSystems& systems,
                                       const std::shared_ptr<SimulatedModule>& module) {
  std::unique_ptr<GpioSystem> system;
  if (module != nullptr) {
    system = std::make_unique<SimulatedGpioChip>(*module, settings.Gpio);
  } else if (systems.MakeGpio) {
    system = systems.MakeGpio();
  }
  return system != nullptr ? std::move(system) : std::make_unique<NoGpio>();
}

}  // namespace

// The initialisers follow the declaration order in the header, since each layer refers to the one
// below: the simulated chip to the module, the tracer to the system, the lines to the tracer and
// the link to the lines. Destruction runs the other way, so the layers below outlive their users.
GpioLineLink::GpioLineLink(const LinkSettings& settings, const LinkSystems& systems,
                           TraceHub& trace, Clock& clock)
    : settings_(settings),
      module_(settings.Simulated ? std::make_shared<SimulatedModule>(clock) : nullptr),
      system_(MakeSystem(settings, systems, module_)),
      traced_(*system_, trace),
      lines_(traced_, settings.Gpio),
      link_(lines_, clock, settings.Gpio.ReadBack) {
  // The result is not returned here; callers learn of a failure from the Started and Failure
  // fields of Describe.
  lines_.Open();
}

GpioLineLink::~GpioLineLink() = default;

LinkDescription GpioLineLink::Describe() const {
  LinkDescription description;
  description.Kind = LinkKind::Gpio;
  description.Access = lines_.Describe();
  // The module exists only when the settings ask for simulation, so the pointer doubles as the
  // flag.
  description.Simulated = module_ != nullptr;
  description.DataLines = lines_.EightBit() ? 8 : 4;
  description.ReadWriteWired = lines_.HasReadWrite();
  description.ReadBackChosen = settings_.Gpio.ReadBack;
  description.ReadBackSetting = ReadBackSwitch::LinkReadBack;
  description.CanReadBack = link_.CanReadBack();
  description.Started = lines_.Started();
  description.Failure = lines_.Failure();
  // The pins come from the settings, so they are described even when the lines could not be
  // opened.
  description.Pins = GpioPins(settings_.Gpio);
  return description;
}

}  // namespace lcdbench
