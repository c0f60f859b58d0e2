// SPDX-License-Identifier: GPL-3.0-or-later
// Port access for the whole run, made from the --port choice by the one
// factory of backends: ppdev, direct I/O or the simulated module, with the
// tracing decorator in front when asked for. No backend is named anywhere
// else.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "bus/Clock.h"
#include "bus/lpt/PortIo.h"
#include "ui/PortConnection.h"

namespace lcdbench {

class SimulatedModule;
class TimedPortIo;
class TracingPortIo;

enum class PortOption { Auto, Ppdev, Direct, Sim };

// "auto", "ppdev", "direct" or "sim"; anything else gives no value.
std::optional<PortOption> ParsePortOption(std::string_view name);
// The names ParsePortOption takes, for messages and help.
const char* PortOptionNames();

// Opens a real backend at a base address. The backend is returned even
// when it failed to start, so that its Failure can be shown.
using BackendOpener = std::function<std::unique_ptr<PortIo>(std::uint16_t base)>;

struct PortBackends {
  BackendOpener OpenPpdev;
  BackendOpener OpenDirect;

  // The kernel's interfaces.
  static PortBackends System();
};

// The trace file cannot be written.
class PortAccessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PortAccess {
 public:
  PortAccess(PortOption choice, std::uint16_t base, Clock& clock, const PortBackends& backends,
             const std::optional<std::filesystem::path>& traceFile = std::nullopt);
  ~PortAccess();
  PortAccess(const PortAccess&) = delete;
  PortAccess& operator=(const PortAccess&) = delete;

  // Where bytes go: the bus times kept, then the trace, then the backend.
  PortIo& Port() const;
  SimulatedModule* Module() const { return module_.get(); }
  TracingPortIo* Trace() const { return trace_.get(); }
  // Why real port access is missing and what follows; empty when all is well.
  const QString& Warning() const { return warning_; }

  // In auto mode, while the simulated module stands in for a port that
  // could not be claimed: tries the ppdev device at `base` again, as at the
  // start. When it is claimed, bytes go to it from now on (through the trace
  // when there is one) and the port to use is returned; otherwise nothing
  // changes and nullptr is returned. The simulated module stays alive for
  // the windows that still show it.
  PortIo* TryRealPort(std::uint16_t base);
  // Whether TryRealPort can still switch.
  bool CanTryRealPort() const { return fellBack_; }
  // While the simulated module stands in (auto mode): why the real port
  // could not be had.
  const std::optional<AccessFailure>& FallbackReason() const { return fallbackReason_; }

  PortConnection Connection();

 private:
  BackendOpener openPpdev_;
  bool fellBack_ = false;
  std::unique_ptr<PortIo> backend_;
  std::unique_ptr<SimulatedModule> module_;
  std::unique_ptr<TracingPortIo> trace_;
  std::unique_ptr<TimedPortIo> timed_;
  std::optional<AccessFailure> fallbackReason_;
  QString warning_;
};

// For a program started on another link: PortConnection::OpenParallelPort,
// making the access into `access` on its first call, as the start makes it.
std::function<PortConnection(std::uint16_t base)> OpenParallelPortLater(
    std::unique_ptr<PortAccess>& access, PortOption choice, Clock& clock,
    const PortBackends& backends, const std::optional<std::filesystem::path>& traceFile);

}  // namespace lcdbench
