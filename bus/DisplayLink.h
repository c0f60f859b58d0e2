// SPDX-License-Identifier: GPL-3.0-or-later
// What the display operations and the self-test talk to: one way of reaching
// the module's controllers (0 and 1) with instruction and data bytes and, where
// the wiring allows, of reading them back. The parallel-port bus is one link;
// others carry the same bytes over other wiring (4-bit expanders, GPIO lines).
#pragma once

#include <chrono>
#include <cstdint>

namespace lcdbench {

class DisplayLink {
 public:
  virtual ~DisplayLink() = default;

  // Brings both controllers' interface into the width that `functionSet`
  // selects, by the reset-by-instruction sequence this wiring needs, ending
  // with `functionSet` itself. Sent without ready waits: the busy flag cannot
  // be trusted before the interface width is set.
  virtual void InitialiseInterface(std::uint8_t functionSet) = 0;
  // Strobes an instruction into controller `ctrl` without waiting first.
  virtual void PutCommand(std::uint8_t value, std::uint8_t ctrl) = 0;
  // Waits until `ctrl` is ready, then strobes the instruction.
  virtual void SendCommand(std::uint8_t value, std::uint8_t ctrl) = 0;
  // Waits until `ctrl` is ready, then strobes the data byte.
  virtual void SendData(std::uint8_t value, std::uint8_t ctrl) = 0;
  // Strobes a data byte into `ctrl` without waiting first: for those that
  // wait themselves (the self-test, the timing reserve).
  virtual void PutData(std::uint8_t value, std::uint8_t ctrl) = 0;
  // Busy-waits `count` milliseconds, never less.
  virtual void WaitMs(std::int32_t count) = 0;

  // Whether the wiring and the settings let the controllers be read back
  // (R/W wired, data lines that can turn around).
  virtual bool CanReadBack() const = 0;
  // One read of the instruction register of `ctrl`: busy flag in bit 7, the
  // address counter in bits 6-0. No wait before it.
  virtual std::uint8_t ReadStatus(std::uint8_t ctrl) = 0;
  // Waits until `ctrl` is ready, then reads the data register: the byte at the
  // address counter, which then moves on.
  virtual std::uint8_t ReadData(std::uint8_t ctrl) = 0;
  // One read of the data register of `ctrl` without waiting first.
  virtual std::uint8_t ReadDataNow(std::uint8_t ctrl) = 0;

  // The slowest oscillator, in kHz, whose execution times the link's waits
  // cover as they stand: what it waits out on the clock sets the limit; a
  // wait that ends at the busy flag covers any oscillator.
  virtual int SlowestClockCoveredKhz() const = 0;
  // From now on every wait covers an oscillator down to `khz` (a module
  // measured that slow), never shorter than the link's own waits; 0 or a
  // figure at or above what those cover brings them back. Returns the
  // figure it replaces, to put back later.
  virtual int CoverClockDownTo(int khz) = 0;

  // One user command begins: a controller that did not answer during an
  // earlier command is tried again.
  virtual void BeginCommand() = 0;
  // The controllers that did not answer since BeginCommand (their busy flag
  // was still set at the wait limit): bit c for controller c.
  virtual std::uint8_t SilentControllers() const = 0;
  // Controllers already known not to answer (bit c for controller c): up to
  // the next BeginCommand they are treated as if they had timed out, so they
  // cost the fixed waits instead of the wait limit.
  virtual void MarkSilent(std::uint8_t controllers) = 0;
  // How long the busy flag of `ctrl` is waited for in this command: the full
  // limit, or a short one while it has not answered since an earlier command
  // in which it did not. After the command: how long each controller named
  // in SilentControllers was waited for.
  virtual std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const = 0;
};

}  // namespace lcdbench
