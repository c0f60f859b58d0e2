// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port's bus times kept between the specified writes: the very
// bytes the bus writes, in its order, and between them the datasheet's times
// on a PC whose accesses cost nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bus/Hd44780Instructions.h"
#include "bus/ParallelPortWiring.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/TimedPortIo.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Accesses = std::vector<RecordedAccess>;

// Every access with the time it was made.
class TimedRecording final : public PortIo {
 public:
  explicit TimedRecording(FakeClock& clock) : clock_(clock) {}
  struct Entry {
    RecordedAccess access;
    Clock::Duration at;
  };
  std::vector<Entry> Entries;
  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    // The time is taken from the clock's field rather than by a reading, which would move the
    // clock on and add to the very times being measured.
    Entries.push_back({RecordedAccess::W(port, value), clock_.Current});
  }
  std::uint8_t PortReadByte(std::uint16_t port) override {
    Entries.push_back({RecordedAccess::R(port, 0x00), clock_.Current});
    // Bit 7 is clear, so each ready wait ends at its first poll.
    return 0x00;
  }
  bool PortDriverStarted() const override { return true; }
  Accesses Only() const {
    Accesses all;
    for (const Entry& e : Entries) {
      all.push_back(e.access);
    }
    return all;
  }

 private:
  FakeClock& clock_;
};

// The mix covers what the timing depends on: a strobe without a wait on controller 0, then ready
// waits with reads on controller 1, and a change from instruction to data.
void Drive(DisplayBus& bus) {
  bus.Apply({.LptBidir = true});
  bus.PutCommand(0x38, 0);
  bus.SendCommand(0x80, 1);
  bus.SendData('A', 1);
  bus.SendData('B', 1);
}

// The same sequence runs once straight into a recorder and once through the timing layer, with the
// same bus settings. The waits may take time but must not add, drop or reorder an access.
TEST(TimedPortIo, WritesTheBusBytesUnchangedInTheirOrder) {
  FakeClock clock;
  clock.Step = 1ns;
  RecordingPortIo plain;
  DisplayBus direct(plain, clock);
  direct.SetLoopsPerMs(1000);
  Drive(direct);

  TimedRecording recorded(clock);
  TimedPortIo timed(recorded, clock, 0x378);
  DisplayBus bus(timed, clock);
  bus.SetLoopsPerMs(1000);
  Drive(bus);
  EXPECT_EQ(recorded.Only(), plain.Accesses);
}

// A clock that stands still cannot time a wait: the bytes still go out, in
// their order, instead of the program hanging.
TEST(TimedPortIo, AClockThatStandsStillHangsNothing) {
  FakeClock clock;
  clock.Step = 0ns;
  RecordingPortIo plain;
  TimedPortIo timed(plain, clock, 0x378);
  DisplayBus bus(timed, clock);
  // PutCommand makes no ready wait, so each value reaches the data register exactly once and three
  // writes are expected there.
  for (std::uint8_t value : {0x38, 0x0C, 0x06}) {
    bus.PutCommand(value, 0);
  }
  const std::vector<RecordedAccess> data = plain.WritesTo(0x378);
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[2].value, 0x06);
}

TEST(TimedPortIo, WaitsTheDatasheetTimesBetweenTheWrites) {
  FakeClock clock;
  clock.Step = 1ns;  // an access costs nothing
  TimedRecording recorded(clock);
  TimedPortIo timed(recorded, clock, 0x378);
  DisplayBus bus(timed, clock);
  bus.SetLoopsPerMs(1000);
  Drive(bus);

  const hd44780::BusTiming& t = hd44780::kBusTiming3V;
  const auto& e = recorded.Entries;
  // Half the minimum lies far enough in the past for the first checks to pass, while subtracting
  // it from a time does not overflow as the minimum itself would.
  Clock::Duration rose[2] = {Clock::Duration::min() / 2, Clock::Duration::min() / 2};
  // The idle value, with both enables low, against which the first control write is compared.
  std::uint8_t control = 0x0B;
  Clock::Duration addressChanged = Clock::Duration::min() / 2;
  int rises = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const RecordedAccess& a = e[i].access;
    if (a.kind == RecordedAccess::Kind::Read && a.port == 0x378) {
      for (int c : {0, 1}) {
        // The read delay counts from the rise of E, and only for a controller whose E is high at
        // the moment of the read.
        if (lpt::EnableHigh(control, static_cast<std::uint8_t>(c))) {
          EXPECT_GE(e[i].at - rose[c], t.ReadDelay) << "tDDR at access " << i;
        }
      }
    }
    if (a.kind != RecordedAccess::Kind::Write || a.port != 0x37A) {
      continue;
    }
    // Done before the edges are examined: a write that changed these bits and raised E at once
    // would show a setup time of 0 and fail.
    if (((control ^ a.value) & (lpt::kInstructionBit | lpt::kReadBit)) != 0) {
      addressChanged = e[i].at;
    }
    for (int c : {0, 1}) {
      const auto ctrl = static_cast<std::uint8_t>(c);
      const bool wasHigh = lpt::EnableHigh(control, ctrl);
      const bool high = lpt::EnableHigh(a.value, ctrl);
      // For example, 0x0B to 0x0A clears bit 0 and is a rise of controller 0; 0x0A to 0x0B is its
      // fall. Cycle and pulse are kept per controller, so alternating between the two does not
      // count as one short cycle.
      if (!wasHigh && high) {
        EXPECT_GE(e[i].at - addressChanged, t.AddressSetup) << "tAS at access " << i;
        EXPECT_GE(e[i].at - rose[c], t.EnableCycle) << "tcycE at access " << i;
        rose[c] = e[i].at;
        ++rises;
      } else if (wasHigh && !high) {
        EXPECT_GE(e[i].at - rose[c], t.EnablePulse) << "PWEH at access " << i;
      }
    }
    // Updated only after both controllers were compared with the previous value.
    control = a.value;
  }
  // Drive makes four strobes, so at least four rises must have been checked.
  EXPECT_GE(rises, 4);
}

}  // namespace
}  // namespace lcdbench
