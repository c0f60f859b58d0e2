// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ParallelPortLink.h"

#include "bus/lpt/NullPortIo.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

using Opener = std::function<std::unique_ptr<PortIo>(std::uint16_t base)>;

// Opens the parallel port's backend or a simulated module and puts it behind one tracing port that
// the bus sends to. The constructor settles which it is, Use() points the bus at the tracing port,
// and RetryRealDevice() can later exchange the simulation for the real port while the bus keeps
// the same one. OpenWith() never returns null: a missing opener or a null result becomes a
// NullPortIo that carries the failure.
std::unique_ptr<PortIo> OpenWith(const Opener& opener, std::uint16_t base) {
  std::unique_ptr<PortIo> backend = opener ? opener(base) : nullptr;
  if (backend == nullptr) {
    AccessFailure none;
    none.What = AccessFailure::Step::Unavailable;
    return std::make_unique<NullPortIo>(none);
  }
  return backend;
}

}  // namespace

ParallelPortLink::ParallelPortLink(PortOption choice, DisplayBus& bus, const LinkSystems& systems,
                                   TraceHub& trace, Clock& clock)
    : bus_(&bus), systems_(systems), none_(std::make_unique<NullPortIo>()), trace_(*none_, trace) {
  const std::uint16_t base = bus.LptAddress();
  switch (choice) {
    case PortOption::Auto:
    case PortOption::Ppdev:
      backend_ = OpenWith(systems.OpenPpdev, base);
      break;
    case PortOption::Direct:
      backend_ = OpenWith(systems.OpenDirect, base);
      break;
    case PortOption::Sim:
      break;
  }
  // Only Auto falls back: a failed Ppdev or Direct backend is kept, so that Describe() shows its
  // failure. For Auto the pointer is set here, as OpenWith() gave it.
  if (choice == PortOption::Auto && !backend_->PortDriverStarted()) {
    // Never silently: the reason goes with the link, for the warning.
    standIn_ = backend_->Failure().value_or(AccessFailure{});
    backend_.reset();
  }
  // Empty for Sim and after the Auto fallback.
  if (backend_ == nullptr) {
    module_ = std::make_shared<SimulatedModule>(clock, base);
    trace_.SetInner(*module_);
  } else {
    trace_.SetInner(*backend_);
  }
}

ParallelPortLink::~ParallelPortLink() = default;

void ParallelPortLink::Use() {
  bus_->SetPort(trace_);
  trace_.UseBase(bus_->LptAddress());
}

bool ParallelPortLink::RetryRealDevice() {
  if (!standIn_) {
    return false;
  }
  // Held apart until it has started, so a failed try leaves the simulation in use; the address is
  // the bus's present one.
  std::unique_ptr<PortIo> real = OpenWith(systems_.OpenPpdev, bus_->LptAddress());
  if (!real->PortDriverStarted()) {
    return false;
  }
  backend_ = std::move(real);
  // Before module_ is released, since the decorator still points at it.
  trace_.SetInner(*backend_);
  // Whatever still shows the simulated module keeps it; the bytes no longer
  // reach it.
  module_.reset();
  standIn_.reset();
  return true;
}

LinkDescription ParallelPortLink::Describe() const {
  LinkDescription description;
  description.Kind = LinkKind::ParallelPort;
  description.Access = trace_.Describe();
  description.PortBase = bus_->LptAddress();
  description.Simulated = module_ != nullptr;
  description.DataLines = 8;
  description.ReadWriteWired = true;
  description.ReadBackChosen = bus_->LptBidir();
  description.ReadBackSetting = ReadBackSwitch::PortBidirectional;
  description.FixedWaitMs = kFixedReadyWaitMs;
  description.Started = trace_.PortDriverStarted();
  // R/W is always wired here, so only the setting and the start count.
  description.CanReadBack = description.ReadBackChosen && description.Started;
  if (!description.Started) {
    description.Failure = trace_.Failure();
  }
  description.Pins = lpt::Pins();
  return description;
}

}  // namespace lcdbench
