// SPDX-License-Identifier: GPL-3.0-or-later
// The display operations on a recording port and a fake clock, with the
// built-in profile; Events() reads the accesses back as strobes and waits.
#pragma once

#include <chrono>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "tests/fixtures/BusEvents.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {

// Passes every access to the recording port and notes the fake clock's time
// of it, without reading (and so moving) the clock.
class TimestampingPortIo final : public PortIo {
 public:
  TimestampingPortIo(RecordingPortIo& inner, FakeClock& clock) : inner_(inner), clock_(clock) {}

  std::vector<std::chrono::nanoseconds> Times;

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    Times.push_back(clock_.Current);
    inner_.PortWriteByte(port, value);
  }
  std::uint8_t PortReadByte(std::uint16_t port) override {
    Times.push_back(clock_.Current);
    return inner_.PortReadByte(port);
  }
  bool PortDriverStarted() const override { return inner_.PortDriverStarted(); }

 private:
  RecordingPortIo& inner_;
  FakeClock& clock_;
};

// Non-bidirectional and uncalibrated unless a test says otherwise, so that
// ready waits cost neither port accesses nor clock reads.
struct DisplayHarness {
  RecordingPortIo recording;
  FakeClock clock;
  TimestampingPortIo port{recording, clock};
  DisplayBus bus{port, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};

  DisplayContext Context() { return {bus, profile, choices, userChars}; }
  std::vector<BusEvent> Events() const {
    return DecodeBusEvents(recording.Accesses, bus.LptAddress(), port.Times);
  }
  void Clear() {
    recording.Clear();
    port.Times.clear();
  }
};

}  // namespace lcdbench
