// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port as a link: the backend the --port choice names (ppdev,
// direct I/O, the simulated module, or ppdev with the simulated module
// standing in when no port can be claimed), behind the tracing decorator,
// driven by the display bus. The bus is shared: it keeps the port settings
// and the delay calibration whichever link is in use, and sends to this
// port while it is the link in use.
#pragma once

#include <memory>
#include <optional>

#include "bus/Clock.h"
#include "bus/TraceEvents.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/PortChoice.h"
#include "bus/lpt/TracingPortIo.h"
#include "link/LinkSystems.h"
#include "link/OpenLink.h"

namespace lcdbench {

class ParallelPortLink final : public OpenLink {
 public:
  // Opens the port as `choice` says, at the bus's address.
  ParallelPortLink(PortOption choice, DisplayBus& bus, const LinkSystems& systems, TraceHub& trace,
                   Clock& clock);
  ~ParallelPortLink() override;

  DisplayLink& Display() override { return *bus_; }
  LinkDescription Describe() const override;
  const LinkSettings& Settings() const override { return settings_; }
  std::shared_ptr<SimulatedModule> Module() const override { return module_; }
  void Use() override;
  void MoveTo(std::uint16_t portBase) override { trace_.UseBase(portBase); }
  std::optional<AccessFailure> StandInReason() const override { return standIn_; }
  bool RetryRealDevice() override;

 private:
  DisplayBus* bus_;
  LinkSystems systems_;
  LinkSettings settings_;  // the parallel port
  std::unique_ptr<PortIo> backend_;
  std::shared_ptr<SimulatedModule> module_;
  std::optional<AccessFailure> standIn_;
  std::unique_ptr<PortIo> none_;  // where the decorator points before the port is open
  TracingPortIo trace_;
};

}  // namespace lcdbench
