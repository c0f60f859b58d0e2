// SPDX-License-Identifier: GPL-3.0-or-later
// The HD44780 bus times for a wiring that moves E, RS, R/W and the data
// lines one access at a time: before each edge it waits, on the clock, until
// the datasheet allows that edge after the edges so far (tAS, tcycE, PWEH,
// tDSW, tDDR, tAH, tH), however fast the accesses are. Each edge is counted
// from the end of the access that made it (somewhere inside it the line
// moved), so every time is kept at the least. The figures are the slower
// ones of a module run at 3 V, so that any module is served.
#pragma once

#include <array>

#include "bus/Clock.h"
#include "bus/Hd44780Instructions.h"

namespace lcdbench {

class BusTimes {
 public:
  explicit BusTimes(Clock& clock, const hd44780::BusTiming& times = hd44780::kLinkBusTiming)
      : clock_(&clock), times_(times) {}

  // Wait until the edge may come.
  void BeforeAddressChange();  // RS or R/W
  void BeforeDataChange();     // the data lines, driven or released
  void BeforeRise(int ctrl);
  void BeforeFall(int ctrl, bool writing);
  void BeforeRead(int ctrl);  // the data lines are read while E is high
  // The edge has just been made.
  void AddressChanged() { addressChanged_ = clock_->Now(); }
  void DataChanged() { dataChanged_ = clock_->Now(); }
  void Rose(int ctrl) { rose_[Index(ctrl)] = clock_->Now(); }
  void Fell(int ctrl) {
    fell_[Index(ctrl)] = clock_->Now();
    lastFall_ = {lastCheck_, fell_[Index(ctrl)]};
  }
  // The last fall of either enable: its access lay between the last wait
  // and Fell(). From clock reads already made, so a fake clock that moves
  // with every read counts nothing extra.
  StrobeWindow LastFallWindow() const { return lastFall_; }
  // Where the data lines were last read while E was high: between the
  // wait before the read and the one before E fell.
  StrobeWindow LastReadWindow() const { return lastRead_; }

 private:
  // Long before anything: no edge has happened.
  static constexpr Clock::Duration kNever = Clock::Duration::min() / 2;
  static int Index(int ctrl) { return ctrl == 1 ? 1 : 0; }
  Clock::Duration LastFall() const;
  void WaitUntil(Clock::Duration time);

  Clock* clock_;
  hd44780::BusTiming times_;
  Clock::Duration addressChanged_ = kNever;
  Clock::Duration dataChanged_ = kNever;
  std::array<Clock::Duration, 2> rose_{kNever, kNever};
  std::array<Clock::Duration, 2> fell_{kNever, kNever};
  Clock::Duration lastCheck_ = kNever;  // the clock's last read while waiting
  StrobeWindow lastFall_{kNever, kNever};
  StrobeWindow lastRead_{kNever, kNever};
};

}  // namespace lcdbench
