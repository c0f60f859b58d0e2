// SPDX-License-Identifier: GPL-3.0-or-later
// A link other than the parallel port for the whole run, made from its
// settings: the real I2C backpack through i2c-dev or GPIO lines through
// libgpiod, or the simulated module behind a simulated expander or chip. The main window then sends
// through this link and leaves its parallel-port bus unused.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "bus/Clock.h"
#include "bus/LinkSettings.h"
#include "ui/MainWindow.h"

namespace lcdbench {

class GpioSystem;
class I2cSystem;
class LineLink;
class ModuleLines;
class NullPortIo;
class SimulatedModule;

// The kernel interfaces a link opens; tests put fakes here.
struct LinkSystems {
  std::function<std::unique_ptr<I2cSystem>()> MakeI2c;
  // nullptr: the program was built without libgpiod.
  std::function<std::unique_ptr<GpioSystem>()> MakeGpio;

  static LinkSystems System();
};

class LinkAccess {
 public:
  LinkAccess(const LinkSettings& settings, Clock& clock, const LinkSystems& systems);
  ~LinkAccess();
  LinkAccess(const LinkAccess&) = delete;
  LinkAccess& operator=(const LinkAccess&) = delete;

  LineLink& Link() const { return *link_; }
  SimulatedModule* Module() const { return module_.get(); }
  // Why the device could not be opened and what follows; empty when open.
  const QString& Warning() const { return warning_; }

  PortConnection Connection() const;

 private:
  LinkSettings settings_;
  std::unique_ptr<SimulatedModule> module_;
  std::unique_ptr<I2cSystem> i2c_;
  std::unique_ptr<GpioSystem> gpio_;
  std::unique_ptr<ModuleLines> lines_;
  std::unique_ptr<LineLink> link_;
  // The parallel-port bus of the main window writes here: nowhere.
  std::unique_ptr<NullPortIo> noPort_;
  QString warning_;
};

// A link opened while the program runs: it lives, with its device open, as
// long as the returned pointer; `warning` as LinkAccess::Warning.
std::shared_ptr<LineLink> OpenLinkWhileRunning(const LinkSettings& settings, Clock& clock,
                                               const LinkSystems& systems, QString& warning);

}  // namespace lcdbench
