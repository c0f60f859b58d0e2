// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of the link in use: whichever link reaches the module (the
// parallel port through its backend, an I2C backpack, GPIO lines, real or
// simulated), answering in one shape for all of them. The window and the
// program hold this object and never ask which kind of link it is:
//   - bytes:      Display(), the DisplayLink the display operations use;
//   - what it is: Describe(), a value that ui/ words (kind, device,
//                 address, width, read-back, the pins of the wiring);
//                 Module(), the simulated module when there is one;
//   - access:     whether it reaches its device, and why not, in Describe();
//   - switching:  SwitchTo() another link or back to the parallel port, as
//                 a transaction; RetryRealPort() in --port auto;
//   - the trace:  Trace(), the stream of every link's events, which the
//                 --trace and --vcd files (and any other listener) attach
//                 to; before each link opens it says how that link is wired.
// The parallel port's settings and delay calibration stay with its bus,
// whichever link is in use, so that they are saved and apply after a switch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "bus/Clock.h"
#include "bus/LinkSettings.h"
#include "bus/TraceEvents.h"
#include "bus/i2c/Pcf8574Scan.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/PortChoice.h"
#include "bus/lpt/PortSettings.h"
#include "link/LinkDescription.h"
#include "link/LinkSystems.h"
#include "link/OpenLink.h"
#include "link/TraceFile.h"
#include "link/VcdFile.h"
#include "sim/SimFaults.h"

namespace lcdbench {

class SimulatedModule;

// The link the program starts on.
struct LinkStart {
  LinkSettings Link;  // Kind ParallelPort: the parallel port
  // How the parallel port is reached, at the start and after a switch back.
  PortOption Port = PortOption::Auto;
  // The port address the settings name.
  std::uint16_t PortBase = lpt::kDefaultBase;
};

// What became of a switch.
struct LinkSwitch {
  enum class Outcome {
    Switched,   // the new link is in use
    Unchanged,  // it was the link in use already
    Kept,       // it does not reach its device: the link before stays in use
  };
  Outcome What = Outcome::Unchanged;
  // The link asked for, as it was found: why it does not reach its device
  // (Kept), or what it is now (Switched).
  LinkDescription Tried;
  // Switched, with the simulated module standing in for the parallel port
  // that could not be claimed: why.
  std::optional<AccessFailure> StandIn;
};

class LinkInUse {
 public:
  // Opens the start's link; `trace`, the --trace file, and `vcd`, the --vcd
  // file, get every access from the first on.
  LinkInUse(const LinkStart& start, LinkSystems systems, Clock& clock,
            std::unique_ptr<TraceFile> trace = nullptr, std::unique_ptr<VcdFile> vcd = nullptr);
  ~LinkInUse();
  LinkInUse(const LinkInUse&) = delete;
  LinkInUse& operator=(const LinkInUse&) = delete;

  // --- bytes ---
  DisplayLink& Display();
  // The parallel port's bus: its settings (address, "Bidirektional") and
  // the delay calibration, kept whichever link is in use; Display() is
  // this bus while the parallel port is in use.
  DisplayBus& ParallelPortBus() { return bus_; }
  // New parallel-port settings: the bus takes them, and the parallel port,
  // when in use, moves to the new address.
  void ApplyPortSettings(const PortSettings& settings);

  // --- what it is ---
  LinkDescription Describe() const;
  // The settings it was made from, for the link dialog and the settings
  // file.
  const LinkSettings& Settings() const;
  bool Reaches() const;
  // The simulated module behind the link, shared with whatever shows it;
  // nullptr on a real device.
  std::shared_ptr<SimulatedModule> Module() const;
  // Why the simulated module stands in for the parallel port (--port auto
  // without a port to claim); none otherwise.
  std::optional<AccessFailure> StandInReason() const;
  // Faults of the simulated module, now and on every simulated link
  // switched to later; false when no simulated module takes them now.
  bool SetSimFaults(const SimFaults& faults);

  // --- switching ---
  // The link `settings` name, opened first; it replaces the link in use only
  // when it reaches its device. Where it takes the same device or lines, the
  // old link is released first and opened again when the new one fails.
  LinkSwitch SwitchTo(const LinkSettings& settings);
  // While the simulated module stands in for the parallel port: tries the
  // real port at the bus's address again; true when it is in use now.
  bool RetryRealPort();

  // --- for the link dialog ---
  // The i2c-dev buses and the expanders that answer on them.
  std::vector<I2cAdapterScan> SearchI2c() const;
  // The pin map of the expander `expander` names: the one in use, or one
  // opened for the search and released after it. `found` runs on that link
  // when a map was found, before it is released (to put the cursor back).
  PinMapSearch DetectPinMap(const LinkSettings& expander, std::uint8_t functionSet,
                            const std::function<void(DisplayLink&)>& found = {});

  // --- the trace ---
  TraceHub& Trace() { return trace_; }
  // The --trace file, written from now on; it lives as long as this object.
  void AttachTraceFile(std::unique_ptr<TraceFile> file);
  // A user command has ended: the trace hands on what it holds.
  void EndCommand();
  // Why the --trace file stopped taking lines; empty while it writes, or
  // without one.
  std::error_code TraceLoss() const;
  // The --vcd file, written from now on; it lives as long as this object.
  void AttachVcdFile(std::unique_ptr<VcdFile> file);
  // Why the --vcd file stopped taking data; empty while it writes, or
  // without one.
  std::error_code VcdLoss() const;

 private:
  std::unique_ptr<OpenLink> Make(const LinkSettings& settings);
  // `link` becomes the link in use; the one before is released.
  void Install(std::unique_ptr<OpenLink> link);
  // The trace learns how the link `settings` name is wired: before it
  // opens, and again for the link in use after another was open.
  void AnnounceWiring(const LinkSettings& settings);

  Clock* clock_;
  LinkSystems systems_;
  PortOption portChoice_;
  TraceHub trace_;
  std::unique_ptr<TraceFile> traceFile_;
  std::unique_ptr<VcdFile> vcdFile_;
  NullPortIo parked_;  // the bus's port while another link is in use
  DisplayBus bus_;
  SimFaults faults_;
  std::unique_ptr<OpenLink> current_;
};

}  // namespace lcdbench
