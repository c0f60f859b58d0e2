// SPDX-License-Identifier: GPL-3.0-or-later
// What every link does at its system seam, as a stream of events: each
// link's tracing decorator (TracingPortIo, TracingI2cSystem,
// TracingGpioSystem) sits between the link and the kernel interface and
// hands every access to a TraceHub, stamped with the hub's clock. Listeners
// attach to the hub: the --trace file, and anything else that wants the
// module's wire (a value change dump of its lines decodes these events with
// the pins the link description names). The links themselves know nothing
// of it. An event's spans are valid during the call only.
// Before a link's first access the owner of the link says how it is wired
// (LinkWiringEvent), so that a listener can tell which access moves which
// line of the module.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bus/Clock.h"
#include "bus/LinkSettings.h"
#include "bus/ModulePins.h"

namespace lcdbench {

// One access to a parallel-port register, at its absolute I/O address.
struct PortAccessEvent {
  Clock::Duration At{};
  bool Read = false;
  std::uint16_t Port = 0;
  std::uint8_t Value = 0;  // written, or read
};

// One I2C transaction with one device: the bytes written in it, or read.
struct I2cTransferEvent {
  Clock::Duration At{};
  bool Read = false;
  std::uint16_t Address = 0;
  std::span<const std::uint8_t> Bytes;  // what was to be written, or what was read
  int Error = 0;                        // 0, or the errno of a transfer that failed
};

// A requested GPIO line as it stands: driven by the program at Level, or an
// input that the module may drive.
struct GpioLineLevel {
  int Line = 0;
  bool Output = true;
  bool Level = false;
  bool operator==(const GpioLineLevel&) const = default;
};

// One line changed (requested, turned, set to another level).
struct GpioChangeEvent {
  Clock::Duration At{};
  GpioLineLevel Changed;                 // the line, as it is now
  std::span<const GpioLineLevel> Lines;  // every requested line, by number, as they are now
};

// One line read, and the level it had.
struct GpioReadEvent {
  Clock::Duration At{};
  int Line = 0;
  bool Level = false;
};

// The link whose accesses follow: where its wiring puts each line of the
// module. Said before the link opens and again whenever that changes.
struct LinkWiringEvent {
  Clock::Duration At{};
  LinkKind Kind = LinkKind::ParallelPort;
  std::uint16_t PortBase = 0;    // the parallel port's base address
  std::uint16_t I2cAddress = 0;  // the expander's
  int DataLines = 8;             // 8, or 4 (D4-D7)
  LinkPins Pins;

  // The same wiring, whenever it was said.
  bool SameWiring(const LinkWiringEvent& other) const {
    return Kind == other.Kind && PortBase == other.PortBase && I2cAddress == other.I2cAddress &&
           DataLines == other.DataLines && Pins == other.Pins;
  }
};

class TraceListener {
 public:
  virtual ~TraceListener() = default;
  virtual void Take(const PortAccessEvent& /*event*/) {}
  virtual void Take(const I2cTransferEvent& /*event*/) {}
  virtual void Take(const GpioChangeEvent& /*event*/) {}
  virtual void Take(const GpioReadEvent& /*event*/) {}
  virtual void Take(const LinkWiringEvent& /*event*/) {}
  // A user command has ended: what a listener holds back may go out now.
  virtual void CommandEnded() {}
};

// Hands every event to the listeners attached, in the order they were
// attached. Without listeners the decorators skip even the clock read, so a
// link without a trace runs exactly as without a decorator.
class TraceHub final : public TraceListener {
 public:
  explicit TraceHub(Clock& clock) : clock_(&clock) {}

  // The trace's clock: every event's time comes from here.
  Clock& Time() const { return *clock_; }
  bool Active() const { return !listeners_.empty(); }

  // A listener attached late learns the wiring in use first.
  void Attach(TraceListener& listener) {
    listeners_.push_back(&listener);
    if (wiring_) {
      listener.Take(*wiring_);
    }
  }
  void Detach(TraceListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
  }

  void Take(const PortAccessEvent& event) override { Forward(event); }
  void Take(const I2cTransferEvent& event) override { Forward(event); }
  void Take(const GpioChangeEvent& event) override { Forward(event); }
  void Take(const GpioReadEvent& event) override { Forward(event); }
  void Take(const LinkWiringEvent& event) override {
    wiring_ = event;
    Forward(event);
  }
  void CommandEnded() override {
    for (TraceListener* listener : listeners_) {
      listener->CommandEnded();
    }
  }

 private:
  template <typename Event>
  void Forward(const Event& event) {
    for (TraceListener* listener : listeners_) {
      listener->Take(event);
    }
  }

  Clock* clock_;
  std::vector<TraceListener*> listeners_;
  std::optional<LinkWiringEvent> wiring_;
};

}  // namespace lcdbench
