// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkAccess.h"

#include <cerrno>
#include <stdexcept>

#include "bus/gpio/GpioLines.h"
#include "bus/gpio/GpioSystem.h"
#include "bus/i2c/I2cSystem.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/NullPortIo.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "ui/AccessFailureText.h"

namespace lcdbench {
namespace {

// A program built without libgpiod: the chip cannot be opened.
class NoGpio final : public GpioSystem {
 public:
  int OpenChip(const std::string&) override { return ENOSYS; }
  int RequestOutput(int, int) override { return ENOSYS; }
  int SetDirection(int, bool, int) override { return ENOSYS; }
  int SetValue(int, int) override { return ENOSYS; }
  // Negative, unlike the other calls, because this return value also has to carry the level read.
  int GetValue(int) override { return -ENOSYS; }
  void CloseChip() override {}
};

}  // namespace

// Stores the factories without calling them, so no system is made before a LinkAccess needs one.
LinkSystems LinkSystems::System() {
  LinkSystems systems;
  systems.MakeI2c = &MakeLinuxI2cSystem;
  systems.MakeGpio = &MakeLibgpiodSystem;
  return systems;
}

// Builds from the bottom up: system, lines, then link, each made on a reference to the one below.
// The members are declared in that order, so destruction runs from the link downwards. A device
// that does not open is no exception: the warning is set and the link is built all the same.
LinkAccess::LinkAccess(const LinkSettings& settings, Clock& clock, const LinkSystems& systems)
    : settings_(settings), noPort_(std::make_unique<NullPortIo>()) {
  bool readBack = false;
  if (settings.Kind == LinkKind::I2c) {
    const I2cLinkSettings& i2c = settings.I2c;
    if (settings.Simulated) {
      module_ = std::make_unique<SimulatedModule>(clock);
      // The simulated expander gets the same map and address as Pcf8574Lines below, so both ends
      // agree on the wiring.
      i2c_ = std::make_unique<SimulatedPcf8574>(*module_, i2c.Wiring.Map, i2c.Wiring.SecondEnable,
                                                i2c.Address);
    } else if (systems.MakeI2c) {
      i2c_ = systems.MakeI2c();
    }
    auto lines = std::make_unique<Pcf8574Lines>(*i2c_, i2c.Wiring, clock);
    if (!lines->Open(i2c.Adapter, i2c.Address)) {
      warning_ = QString::fromUtf8("Kein Zugriff auf den I2C-Baustein.\n\n") +
                 AccessFailureText(lines->Failure()) +
                 QString::fromUtf8(
                     "\n\nDas Testprogramm läuft weiter, aber nichts gelangt zum "
                     "Display. Prüfen Sie Bus und Adresse oder starten Sie mit "
                     "--port sim:i2c.");
    }
    lines_ = std::move(lines);
    readBack = i2c.ReadBack;
  } else if (settings.Kind == LinkKind::Gpio) {
    const GpioLinkSettings& gpio = settings.Gpio;
    if (settings.Simulated) {
      module_ = std::make_unique<SimulatedModule>(clock);
      gpio_ = std::make_unique<SimulatedGpioChip>(*module_, gpio);
    } else if (systems.MakeGpio) {
      gpio_ = systems.MakeGpio();
    }
    if (gpio_ == nullptr) {
      gpio_ = std::make_unique<NoGpio>();
    }
    auto lines = std::make_unique<GpioLines>(*gpio_, gpio, clock);
    if (!lines->Open()) {
      warning_ = QString::fromUtf8("Kein Zugriff auf die GPIO-Leitungen.\n\n") +
                 AccessFailureText(lines->Failure()) +
                 QString::fromUtf8(
                     "\n\nDas Testprogramm läuft weiter, aber nichts gelangt zum "
                     "Display. Prüfen Sie Chip und Leitungen oder starten Sie mit "
                     "--port sim:gpio4.");
    }
    lines_ = std::move(lines);
    readBack = gpio.ReadBack;
  }
  // Still null for a kind other than I2c and Gpio, so callers must sort out the parallel port
  // first, as ChooseLink does for the settings file.
  if (lines_ == nullptr) {
    throw std::logic_error("LinkAccess: the parallel port is no such link");
  }
  link_ = std::make_unique<LineLink>(*lines_, clock, readBack);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
LinkAccess::~LinkAccess() = default;

// Hands out raw pointers, so this object must outlive the connection. Module is null on real
// hardware.
PortConnection LinkAccess::Connection() const {
  PortConnection connection;
  connection.Port = noPort_.get();
  connection.Module = module_.get();
  connection.Link = link_.get();
  connection.LinkInUse = settings_;
  connection.Warning = warning_;
  return connection;
}

std::shared_ptr<LineLink> OpenLinkWhileRunning(const LinkSettings& settings, Clock& clock,
                                               const LinkSystems& systems, QString& warning) {
  auto access = std::make_shared<LinkAccess>(settings, clock, systems);
  warning = access->Warning();
  // Fetched before the move below empties `access`. The returned pointer shares ownership of the
  // whole LinkAccess but points at its link, which keeps the device open with it.
  LineLink* link = &access->Link();
  return {std::move(access), link};
}

}  // namespace lcdbench
