// Reads recorded port accesses back as what the display saw: instruction and
// data strobes per controller, and busy-flag waits, so that tests state the
// expected sequences in the display's own terms.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {

inline constexpr std::uint8_t kNoEnable = 0xFF;

struct BusEvent {
  enum class Kind { Instruction, Data, ReadyWait, Unknown };
  Kind kind;
  // Controller strobed; for a ready wait the controller whose enable was
  // raised while polling, or kNoEnable.
  std::uint8_t ctrl;
  // The byte strobed; the raw value for Unknown; 0 for a ready wait.
  std::uint8_t value;
  // Clock time of the event's first access (not compared).
  std::chrono::nanoseconds at{};
  // Port of an Unknown access (not compared).
  std::uint16_t port = 0;

  bool operator==(const BusEvent& other) const {
    return kind == other.kind && ctrl == other.ctrl && value == other.value;
  }
};

std::ostream& operator<<(std::ostream& out, const BusEvent& event);

inline BusEvent Instr(std::uint8_t value, std::uint8_t ctrl) {
  return {BusEvent::Kind::Instruction, ctrl, value};
}
inline BusEvent Data(std::uint8_t value, std::uint8_t ctrl) {
  return {BusEvent::Kind::Data, ctrl, value};
}
inline BusEvent Ready(std::uint8_t ctrl) {
  return {BusEvent::Kind::ReadyWait, ctrl, 0};
}

// Data events for each byte of `text`, all to `ctrl`.
std::vector<BusEvent> DataText(std::string_view text, std::uint8_t ctrl);
std::vector<BusEvent> Blanks(int count, std::uint8_t ctrl);
// Concatenates event lists.
std::vector<BusEvent> Join(std::initializer_list<std::vector<BusEvent>> parts);

// `times` may be empty, or hold one clock reading per access.
std::vector<BusEvent> DecodeBusEvents(const std::vector<PortAccess>& accesses, std::uint16_t base,
                                      const std::vector<std::chrono::nanoseconds>& times = {});

// Only the strobes: instruction and data events.
std::vector<BusEvent> Strobes(const std::vector<BusEvent>& events);

// What the controllers' display-data memory holds after the events: each
// set-address instruction (bit 7) sets a controller's address counter, each
// data byte is stored there and moves the counter on. Keyed (ctrl, address).
using DisplayMemory = std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>;
DisplayMemory ApplyToDisplayMemory(const std::vector<BusEvent>& events);

}  // namespace lcdbench
