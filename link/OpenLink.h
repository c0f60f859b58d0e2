// SPDX-License-Identifier: GPL-3.0-or-later
// One link, made and opened: its device (or the simulated module behind a
// simulated one), the DisplayLink the bytes go through and what it is. Each
// kind has its own (ParallelPortLink, ExpanderLink, GpioLineLink), made in
// one place (LinkMaker) and held by the one owner of the link in use
// (LinkInUse); nothing above link/ sees this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "bus/AccessFailure.h"
#include "bus/DisplayLink.h"
#include "bus/LinkSettings.h"
#include "link/LinkDescription.h"

namespace lcdbench {

class SimulatedModule;

// "Pin-Belegung erkennen": the known map found, or why there is none to find.
struct PinMapSearch {
  std::optional<Pcf8574PinMap> Map;
  // The expander could not be reached (or the link has no pin map to find).
  std::optional<AccessFailure> Failure;
  bool Unsupported = false;  // this kind of link has no choice of pin maps
};

class OpenLink {
 public:
  virtual ~OpenLink() = default;

  virtual DisplayLink& Display() = 0;
  virtual LinkDescription Describe() const = 0;
  // The settings it was made from.
  virtual const LinkSettings& Settings() const = 0;
  // The simulated module the bytes reach, shared with whatever shows it.
  virtual std::shared_ptr<SimulatedModule> Module() const { return nullptr; }

  // It becomes the link in use.
  virtual void Use() {}
  // The parallel port's address changed (the port dialog); the parallel
  // port moves there.
  virtual void MoveTo(std::uint16_t /*portBase*/) {}
  // Why the simulated module stands in for the real device it was asked
  // for, when it does (--port auto without a port to claim).
  virtual std::optional<AccessFailure> StandInReason() const { return std::nullopt; }
  // While the simulation stands in: tries the real device again; true when
  // the bytes go there from now on.
  virtual bool RetryRealDevice() { return false; }
  // Tries the known pin maps on the module (overwriting the first four
  // cells of its first line), with `functionSet` for the reset.
  virtual PinMapSearch DetectPinMap(std::uint8_t /*functionSet*/) {
    PinMapSearch none;
    none.Unsupported = true;
    return none;
  }
};

}  // namespace lcdbench
