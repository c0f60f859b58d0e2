// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkInUse.h"

#include "bus/LinkText.h"
#include "bus/i2c/I2cSystem.h"
#include "link/LinkMaker.h"
#include "link/LinkWiring.h"
#include "link/TraceFile.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

// Holds the open link, hands calls on to it and exchanges it for another. Make() announces a
// link's wiring to the trace hub and then opens it; Install() puts it in use and releases the one
// before. The parallel-port bus outlives the links, so it is parked on a null port before a link
// it may send to is destroyed. After a trial link that is not kept, the wiring of the link in use
// is announced again.
bool SameLink(const LinkSettings& a, const LinkSettings& b) {
  return a.Kind == b.Kind && a.Simulated == b.Simulated && FormatLinkText(a) == FormatLinkText(b);
}

bool SameExpander(const LinkSettings& a, const LinkSettings& b) {
  return a.Kind == LinkKind::I2c && b.Kind == LinkKind::I2c && a.Simulated == b.Simulated &&
         a.I2c.Adapter == b.I2c.Adapter && a.I2c.Address == b.I2c.Address;
}

}  // namespace

LinkInUse::LinkInUse(const LinkStart& start, LinkSystems systems, Clock& clock,
                     std::unique_ptr<TraceFile> trace, std::unique_ptr<VcdFile> vcd)
    : clock_(&clock),
      systems_(std::move(systems)),
      portChoice_(start.Port),
      trace_(clock),
      bus_(parked_, clock) {
  // Before Install(), so that the first wiring event and the accesses made while opening reach the
  // files.
  AttachTraceFile(std::move(trace));
  AttachVcdFile(std::move(vcd));
  // Sets the address that Make() reads back through the bus; the read-back flag stays as the bus
  // has it.
  bus_.Apply({start.PortBase, bus_.LptBidir()});
  Install(Make(start.Link));
}

LinkInUse::~LinkInUse() {
  // The bus and the hub refer to objects owned here: the bus lets go of the port before the link
  // is destroyed, and the files are detached before they are.
  bus_.SetPort(parked_);
  current_.reset();
  if (traceFile_ != nullptr) {
    trace_.Detach(*traceFile_);
  }
  if (vcdFile_ != nullptr) {
    trace_.Detach(*vcdFile_);
  }
}

void LinkInUse::AnnounceWiring(const LinkSettings& settings) {
  LinkWiringEvent wiring = WiringFor(settings, bus_.LptAddress());
  wiring.At = clock_->Now();
  trace_.Take(wiring);
}

std::unique_ptr<OpenLink> LinkInUse::Make(const LinkSettings& settings) {
  AnnounceWiring(settings);
  return MakeLink(settings, LinkMaking{systems_, trace_, *clock_, bus_, portChoice_});
}

void LinkInUse::Install(std::unique_ptr<OpenLink> link) {
  // The bus must not send to a port that is gone.
  bus_.SetPort(parked_);
  current_ = std::move(link);
  current_->Use();
  if (faults_.Any()) {
    if (const std::shared_ptr<SimulatedModule> module = current_->Module()) {
      module->SetFaults(faults_);
    }
  }
}

DisplayLink& LinkInUse::Display() {
  return current_->Display();
}

void LinkInUse::ApplyPortSettings(const PortSettings& settings) {
  // First, because AnnounceWiring() takes the address from the bus: when the parallel port moves
  // from 0x378 to 0x278, the event says 0x278.
  bus_.Apply(settings);
  AnnounceWiring(current_->Settings());
  current_->MoveTo(settings.LptAddress);
}

LinkDescription LinkInUse::Describe() const {
  return current_->Describe();
}

const LinkSettings& LinkInUse::Settings() const {
  return current_->Settings();
}

bool LinkInUse::Reaches() const {
  return current_->Describe().Reaches();
}

std::shared_ptr<SimulatedModule> LinkInUse::Module() const {
  return current_->Module();
}

std::optional<AccessFailure> LinkInUse::StandInReason() const {
  return current_->StandInReason();
}

bool LinkInUse::SetSimFaults(const SimFaults& faults) {
  // Kept even when false is returned, so that Install() can give them to a simulated module opened
  // later.
  faults_ = faults;
  const std::shared_ptr<SimulatedModule> module = current_->Module();
  if (module == nullptr) {
    return false;
  }
  module->SetFaults(faults);
  return true;
}

LinkSwitch LinkInUse::SwitchTo(const LinkSettings& settings) {
  LinkSwitch result;
  if (SameLink(settings, current_->Settings())) {
    result.Tried = current_->Describe();
    return result;
  }
  // Set only when the old link is released below, so it also tells whether there is one to reopen;
  // a copy, as Settings() refers into the link being destroyed.
  std::optional<LinkSettings> before;
  if (TakeTheSameDevice(settings, current_->Settings())) {
    // The device or a line is taken: the new link cannot have it while the
    // old one does.
    before = current_->Settings();
    bus_.SetPort(parked_);
    current_.reset();
  }
  std::unique_ptr<OpenLink> made = Make(settings);
  result.Tried = made->Describe();
  if (!result.Tried.Reaches()) {
    // Lets go of the device before the old link is opened on it again.
    made.reset();
    if (before) {
      Install(Make(*before));
    } else {
      // The old link stayed open, but Make() has announced the wiring of the failed one.
      AnnounceWiring(current_->Settings());
    }
    result.What = LinkSwitch::Outcome::Kept;
    return result;
  }
  // Read before the move leaves `made` empty.
  result.StandIn = made->StandInReason();
  Install(std::move(made));
  result.What = LinkSwitch::Outcome::Switched;
  return result;
}

bool LinkInUse::RetryRealPort() {
  // The link exchanges the device behind its own port, so no Install() is needed.
  return current_->RetryRealDevice();
}

std::vector<I2cAdapterScan> LinkInUse::SearchI2c() const {
  const std::unique_ptr<I2cSystem> system = systems_.MakeI2c ? systems_.MakeI2c() : nullptr;
  return system != nullptr ? ScanPcf8574(*system) : std::vector<I2cAdapterScan>{};
}

PinMapSearch LinkInUse::DetectPinMap(const LinkSettings& expander, std::uint8_t functionSet,
                                     const std::function<void(DisplayLink&)>& found) {
  const auto search = [&found, functionSet](OpenLink& link) {
    const PinMapSearch result = link.DetectPinMap(functionSet);
    if (result.Map && found) {
      found(link.Display());
    }
    return result;
  };
  if (SameExpander(expander, current_->Settings())) {
    return search(*current_);
  }
  // Opened for the search only, and released again whatever it finds.
  std::unique_ptr<OpenLink> opened = Make(expander);
  PinMapSearch result;
  if (const LinkDescription described = opened->Describe(); !described.Reaches()) {
    // Failure is filled even when the link gives no reason, so an unreached expander differs from
    // a search without a match.
    result.Failure = described.Failure.value_or(AccessFailure{});
  } else {
    result = search(*opened);
  }
  opened.reset();
  AnnounceWiring(current_->Settings());
  return result;
}

void LinkInUse::AttachTraceFile(std::unique_ptr<TraceFile> file) {
  // The hub refers to the old file, which the assignment below destroys; a null `file` just ends
  // the trace.
  if (traceFile_ != nullptr) {
    trace_.Detach(*traceFile_);
  }
  traceFile_ = std::move(file);
  if (traceFile_ != nullptr) {
    trace_.Attach(*traceFile_);
  }
}

void LinkInUse::EndCommand() {
  trace_.CommandEnded();
}

std::error_code LinkInUse::TraceLoss() const {
  return traceFile_ != nullptr ? traceFile_->WriteError() : std::error_code{};
}

void LinkInUse::AttachVcdFile(std::unique_ptr<VcdFile> file) {
  if (vcdFile_ != nullptr) {
    trace_.Detach(*vcdFile_);
  }
  vcdFile_ = std::move(file);
  if (vcdFile_ != nullptr) {
    trace_.Attach(*vcdFile_);
  }
}

std::error_code LinkInUse::VcdLoss() const {
  return vcdFile_ != nullptr ? vcdFile_->WriteError() : std::error_code{};
}

}  // namespace lcdbench
