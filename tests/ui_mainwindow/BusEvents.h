// Reads a recorded port trace back as what the controllers received:
// instruction and data bytes per controller, in order.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {

struct BusEvent {
  enum class Kind { Instruction, Data };
  Kind kind;
  int ctrl;
  std::uint8_t value;

  static BusEvent I(int ctrl, std::uint8_t value) { return {Kind::Instruction, ctrl, value}; }
  static BusEvent D(int ctrl, std::uint8_t value) { return {Kind::Data, ctrl, value}; }
  bool operator==(const BusEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BusEvent& event) {
  return out << (event.kind == BusEvent::Kind::Instruction ? "I" : "D") << event.ctrl << ":0x"
             << std::hex << static_cast<int>(event.value) << std::dec;
}

// The enable pulses on the control register of `base` carry the byte last
// written to the data register.
inline std::vector<BusEvent> DecodeBus(const std::vector<PortAccess>& accesses,
                                       std::uint16_t base = 0x378) {
  std::vector<BusEvent> events;
  std::uint8_t latch = 0;
  for (const PortAccess& access : accesses) {
    if (access.kind != PortAccess::Kind::Write) {
      continue;
    }
    if (access.port == base) {
      latch = access.value;
    } else if (access.port == base + 2) {
      switch (access.value) {
        case 0x0A:
          events.push_back(BusEvent::I(0, latch));
          break;
        case 0x03:
          events.push_back(BusEvent::I(1, latch));
          break;
        case 0x08:
          events.push_back(BusEvent::D(0, latch));
          break;
        case 0x01:
          events.push_back(BusEvent::D(1, latch));
          break;
        default:
          break;
      }
    }
  }
  return events;
}

inline std::size_t CountInstructions(const std::vector<BusEvent>& events) {
  std::size_t count = 0;
  for (const BusEvent& event : events) {
    count += event.kind == BusEvent::Kind::Instruction ? 1 : 0;
  }
  return count;
}

}  // namespace lcdbench
