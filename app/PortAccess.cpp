// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PortAccess.h"

#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/PpdevPortIo.h"
#include "bus/lpt/TimedPortIo.h"
#include "bus/lpt/TracingPortIo.h"
#include "sim/SimulatedModule.h"
#include "ui/AccessFailureText.h"
#include "ui/FailureReason.h"

#if defined(LCDBENCH_HAVE_DIRECT_IO)
#include "bus/lpt/DirectPortIo.h"
#endif

namespace lcdbench {
namespace {

// Builds the chain behind the parallel port: a backend or the simulated module at the bottom, a
// tracing layer over it if a file is given, and on top the timing layer, which is what callers
// receive. A backend that does not start leads to a warning, not to an abort. With Auto the
// simulation steps in, and a real port can later be slid in beneath the same top object, so
// pointers to it stay valid.
QString MissingAccess(const PortIo& backend) {
  return QString::fromUtf8("Kein Zugriff auf die Druckerschnittstelle.\n\n") +
         AccessFailureText(backend.Failure());
}

// Never returns nullptr: an empty opener or one without a result gives a NullPortIo carrying the
// reason. The callers dereference the result unchecked and depend on this.
std::unique_ptr<PortIo> Open(const BackendOpener& opener, std::uint16_t base) {
  std::unique_ptr<PortIo> backend = opener ? opener(base) : nullptr;
  if (backend == nullptr) {
    AccessFailure none;
    none.What = AccessFailure::Step::Unavailable;
    return std::make_unique<NullPortIo>(none);
  }
  return backend;
}

// The backend is returned even if it did not open, because callers ask it for PortDriverStarted()
// and Failure() afterwards.
template <typename Backend>
std::unique_ptr<PortIo> OpenBackend(std::uint16_t base) {
  auto backend = std::make_unique<Backend>();
  backend->Open(base);
  return backend;
}

}  // namespace

std::optional<PortOption> ParsePortOption(std::string_view name) {
  if (name == "auto") {
    return PortOption::Auto;
  }
  if (name == "ppdev") {
    return PortOption::Ppdev;
  }
  if (name == "direct") {
    return PortOption::Direct;
  }
  if (name == "sim") {
    return PortOption::Sim;
  }
  return std::nullopt;
}

// Shown in the usage error for --port, so it has to list the same words ParsePortOption accepts.
const char* PortOptionNames() {
  return "auto, ppdev, direct, sim";
}

PortBackends PortBackends::System() {
  PortBackends backends;
  backends.OpenPpdev = &OpenBackend<PpdevPortIo>;
#if defined(LCDBENCH_HAVE_DIRECT_IO)
  backends.OpenDirect = &OpenBackend<DirectPortIo>;
#else
  // An opener exists in this build too, so that the failure names the direct backend; the general
  // fallback in Open() would leave that field at its default.
  backends.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    AccessFailure none;
    none.Of = AccessFailure::Backend::Direct;
    none.What = AccessFailure::Step::Unavailable;
    return std::make_unique<NullPortIo>(none);
  };
#endif
  return backends;
}

PortAccess::PortAccess(PortOption choice, std::uint16_t base, Clock& clock,
                       const PortBackends& backends,
                       const std::optional<std::filesystem::path>& traceFile) {
  const auto nothingReaches = QString::fromUtf8(
      "\n\nDas Testprogramm läuft weiter, aber nichts gelangt zum Display. Wählen Sie die "
      "richtige Schnittstelle unter „Druckerschnittstelle“ oder starten Sie mit --port sim.");
  switch (choice) {
    case PortOption::Auto: {
      backend_ = Open(backends.OpenPpdev, base);
      if (!backend_->PortDriverStarted()) {
        // Never silently: the user learns why the simulation stands in.
        warning_ = MissingAccess(*backend_) +
                   QString::fromUtf8(
                       "\n\nDas Testprogramm arbeitet deshalb nur mit der simulierten Anzeige.");
        // Must be taken before reset() destroys the backend that reports it; the same holds for
        // the warning above.
        fallbackReason_ = backend_->Failure();
        backend_.reset();
        module_ = std::make_unique<SimulatedModule>(clock, base);
        openPpdev_ = backends.OpenPpdev;
        fellBack_ = true;
      }
      break;
    }
    case PortOption::Ppdev:
      backend_ = Open(backends.OpenPpdev, base);
      break;
    case PortOption::Direct:
      backend_ = Open(backends.OpenDirect, base);
      break;
    case PortOption::Sim:
      module_ = std::make_unique<SimulatedModule>(clock, base);
      break;
  }
  // Takes effect for ppdev and direct: Auto arrives with a started driver or without a backend,
  // and Sim has none.
  if (backend_ != nullptr && warning_.isEmpty() && !backend_->PortDriverStarted()) {
    warning_ = MissingAccess(*backend_) + nothingReaches;
  }
  // Exactly one of the two is set at this point.
  PortIo& inner = module_ != nullptr ? static_cast<PortIo&>(*module_) : *backend_;
  if (traceFile) {
    trace_ = std::make_unique<TracingPortIo>(inner, clock, *traceFile);
    if (!trace_->IsOpen()) {
      const QString message = WithReason(QString::fromUtf8("Die Protokolldatei ") +
                                             QString::fromStdString(traceFile->string()) +
                                             QString::fromUtf8(" kann nicht geschrieben werden"),
                                         trace_->OpenError());
      // A requested trace that cannot be written ends the construction, whereas a missing port
      // just warns.
      throw PortAccessError((message + u'.').toStdString());
    }
  }
  // Every backend, the simulated module too: a fast PC must not outrun the
  // controllers' bus times.
  timed_ = std::make_unique<TimedPortIo>(trace_ != nullptr ? static_cast<PortIo&>(*trace_) : inner,
                                         clock, base);
}

PortAccess::~PortAccess() = default;

PortIo& PortAccess::Port() const {
  return *timed_;
}

// Swaps the simulation for a real port, once. A failed try changes nothing and may be repeated
// with another base. The module is kept after the swap, so pointers handed out earlier stay valid.
PortIo* PortAccess::TryRealPort(std::uint16_t base) {
  if (!fellBack_) {
    return nullptr;
  }
  std::unique_ptr<PortIo> real = Open(openPpdev_, base);
  if (!real->PortDriverStarted()) {
    return nullptr;
  }
  // Stored first, since the layer above is about to refer to the object that backend_ owns.
  backend_ = std::move(real);
  fellBack_ = false;
  fallbackReason_.reset();
  // After a switch from the simulated module the real backend is the port.
  if (trace_ != nullptr) {
    // The timing layer goes on wrapping the trace, so the real port is recorded in the same file.
    trace_->SetInner(*backend_);
  } else {
    timed_->SetInner(*backend_);
  }
  return timed_.get();
}

PortConnection PortAccess::Connection() {
  PortConnection connection;
  connection.Port = &Port();
  connection.Module = module_.get();
  connection.Trace = trace_.get();
  connection.Warning = warning_;
  if (fellBack_) {
    // Captures this object, which must therefore outlive the connection.
    connection.TryRealPort = [this](std::uint16_t base) { return TryRealPort(base); };
  }
  return connection;
}

std::function<PortConnection(std::uint16_t base)> OpenParallelPortLater(
    std::unique_ptr<PortAccess>& access, PortOption choice, Clock& clock,
    const PortBackends& backends, const std::optional<std::filesystem::path>& traceFile) {
  // `access` and `clock` are held by reference and must outlive the function; the backends and the
  // file name are copied. The base counts only for the call that creates the PortAccess. If its
  // constructor throws, `access` stays empty and the next call tries again.
  return [&access, choice, &clock, backends, traceFile](std::uint16_t base) {
    if (access == nullptr) {
      access = std::make_unique<PortAccess>(choice, base, clock, backends, traceFile);
    }
    return access->Connection();
  };
}

}  // namespace lcdbench
