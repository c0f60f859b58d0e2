// SPDX-License-Identifier: GPL-3.0-or-later
// The module's lines from the trace's events (bus/TraceEvents.h), with the
// pins the link's wiring names: a parallel-port register write sets RS, R/W,
// the enables and the data lines at once, an expander byte sets its pins, a
// GPIO change one line. A value read back is the module driving the data
// lines while E is high; it lets go when E falls. Events of another device
// than the wiring's (a link opened for a moment beside the one in use) are
// left out.
// An I2C transaction's bytes reach the pins one after the other, after the
// call began: they are spread over the time to the next event, at most a
// byte time of a 100 kHz bus (nine clocks) each.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bus/TraceEvents.h"
#include "link/LineLevels.h"

namespace lcdbench {

class WireDecoder {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    // The samples that follow are of this wiring's lines, every one of
    // them unknown until its first change.
    virtual void Wiring(const LinkWiringEvent& wiring) = 0;
    // The lines after one access: changed, or read.
    virtual void Sample(const LineSample& sample) = 0;
  };

  static constexpr Clock::Duration kI2cByteTime = std::chrono::microseconds(90);

  explicit WireDecoder(Sink& sink) : sink_(&sink) {}

  void Take(const LinkWiringEvent& event);
  void Take(const PortAccessEvent& event);
  void Take(const I2cTransferEvent& event);
  void Take(const GpioChangeEvent& event);
  void Take(const GpioReadEvent& event);
  // A transaction still held goes out, its bytes spread up to `now`.
  void Flush(Clock::Duration now);

  const std::optional<LinkWiringEvent>& Wiring() const { return wiring_; }

 private:
  struct HeldTransfer {
    Clock::Duration At{};
    bool Read = false;
    std::vector<std::uint8_t> Bytes;
  };

  bool On(LinkKind kind) const { return wiring_ && wiring_->Kind == kind; }
  void EndTransfer(Clock::Duration next);
  void ExpanderWrite(std::uint8_t pins);
  void ExpanderRead(std::uint8_t pins);
  // The program drives `line` at `level`; an enable that falls ends the
  // module's answer.
  void Drive(ModuleLine line, LineLevel level);
  void ParallelControl(std::uint8_t control);
  void ParallelDataLines();
  // The module answers on the data lines in `mask` with `bits` (bit i: Di),
  // when R/W reads and an enable is high.
  void ModuleAnswers(std::uint8_t mask, std::uint8_t bits);
  void Emit(Clock::Duration at, bool read);

  Sink* sink_;
  std::optional<LinkWiringEvent> wiring_;
  LineLevels driven_;            // as the program drives them; data inputs Released
  std::uint8_t answerMask_ = 0;  // data lines the module drives now
  std::uint8_t answerBits_ = 0;
  LineLevels shown_;  // as last handed on
  // The parallel port's data latch, and whether the data lines are inputs.
  std::optional<std::uint8_t> latch_;
  bool dataInput_ = false;
  std::optional<HeldTransfer> held_;
  // The wired lines by the number of their pin: expander pin, GPIO line.
  std::vector<std::pair<int, ModuleLine>> pins_;
};

}  // namespace lcdbench
