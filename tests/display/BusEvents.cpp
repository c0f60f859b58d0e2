/*
 * Turns a recorded list of port accesses back into the bus operations behind it, so tests can
 * compare instructions, data bytes and ready waits instead of raw register values. The decoder
 * walks the list once and tries a strobe, then a ready wait, at each position; an access that
 * starts neither becomes an Unknown event of its own. The resulting events can be printed, reduced
 * to their strobes, or replayed into a picture of display memory. Small builders for text and
 * blanks produce expected lists in the same form.
 */
#include "tests/display/BusEvents.h"

#include <cstdio>
#include <optional>

namespace lcdbench {
namespace {

using Kind = PortAccess::Kind;

class Decoder {
 public:
  Decoder(const std::vector<PortAccess>& accesses, std::uint16_t base,
          const std::vector<std::chrono::nanoseconds>& times)
      : accesses_(accesses),
        times_(times),
        data_(base),
        control_(static_cast<std::uint16_t>(base + 2)),
        extended_(static_cast<std::uint16_t>(base + 0x402)) {}

  std::vector<BusEvent> Run() {
    std::vector<BusEvent> events;
    while (i_ < accesses_.size()) {
      const std::size_t start = i_;
      std::optional<BusEvent> event = Strobe();
      // Strobe may have consumed accesses before it gave up, so the position has to be rewound
      // before the other pattern is tried.
      if (!event) {
        i_ = start;
        event = Wait();
      }
      if (!event) {
        // Only the first access is given up, however far a pattern got. The next round starts
        // right behind it, so decoding finds its place again and the loop always moves forward.
        i_ = start + 1;
        const PortAccess& raw = accesses_[start];
        event = BusEvent{BusEvent::Kind::Unknown, 0xFE, raw.value};
        event->port = raw.port;
      }
      // The times may be missing or fewer than the accesses; those events get zero. An event
      // carries the time of its first access.
      event->at = start < times_.size() ? times_[start] : std::chrono::nanoseconds{};
      events.push_back(*event);
    }
    return events;
  }

 private:
  // Looks without consuming and answers false at the end of the list, so a recording cut off in
  // the middle of a pattern simply does not match.
  bool Is(Kind kind, std::uint16_t port, std::optional<std::uint8_t> value = std::nullopt) const {
    if (i_ >= accesses_.size()) {
      return false;
    }
    const PortAccess& access = accesses_[i_];
    return access.kind == kind && access.port == port && (!value || access.value == *value);
  }
  // Has no bounds check of its own: call it only after Is has returned true for the current
  // position.
  std::uint8_t Take() { return accesses_[i_++].value; }

  // byte on the data register, then idle, enable, idle on the control register.
  std::optional<BusEvent> Strobe() {
    if (!Is(Kind::Write, data_)) {
      return std::nullopt;
    }
    const std::uint8_t value = Take();
    if (!Is(Kind::Write, control_)) {
      return std::nullopt;
    }
    const std::uint8_t idle = Take();
    // The two idle values differ in bit 1, which is set for an instruction and clear for data.
    if (idle != 0x0B && idle != 0x09) {
      return std::nullopt;
    }
    const bool instruction = idle == 0x0B;
    if (!Is(Kind::Write, control_)) {
      return std::nullopt;
    }
    const std::uint8_t enable = Take();
    std::uint8_t ctrl = 0;
    // Raising E clears one bit of the idle value: bit 0 for controller 0 (0B to 0A, 09 to 08), bit
    // 3 for controller 1 (0B to 03, 09 to 01).
    if (enable == (instruction ? 0x0A : 0x08)) {
      ctrl = 0;
    } else if (enable == (instruction ? 0x03 : 0x01)) {
      ctrl = 1;
    } else {
      return std::nullopt;
    }
    if (!Is(Kind::Write, control_, idle)) {
      return std::nullopt;
    }
    Take();
    return BusEvent{instruction ? BusEvent::Kind::Instruction : BusEvent::Kind::Data, ctrl, value};
  }

  // Extended-control read and write, polls (0x2F, [enable], read data, 0x2F),
  // then 0x0B. Every poll must raise the same enable.
  std::optional<BusEvent> Wait() {
    if (!Is(Kind::Read, extended_)) {
      return std::nullopt;
    }
    Take();
    if (!Is(Kind::Write, extended_)) {
      return std::nullopt;
    }
    Take();
    // Empty until the first poll, which settles the controller for the whole wait. A poll that
    // raises no enable is accepted too, and is kept apart as kNoEnable.
    std::optional<std::uint8_t> ctrl;
    int polls = 0;
    while (Is(Kind::Write, control_, 0x2F)) {
      Take();
      std::uint8_t raised = kNoEnable;
      if (Is(Kind::Write, control_, 0x2E)) {
        Take();
        raised = 0;
      } else if (Is(Kind::Write, control_, 0x27)) {
        Take();
        raised = 1;
      }
      if (ctrl && *ctrl != raised) {
        return std::nullopt;
      }
      ctrl = raised;
      if (!Is(Kind::Read, data_)) {
        return std::nullopt;
      }
      Take();
      if (!Is(Kind::Write, control_, 0x2F)) {
        return std::nullopt;
      }
      Take();
      ++polls;
    }
    // Without a single poll ctrl would be empty, so this check also guards the dereference below.
    if (polls == 0 || !Is(Kind::Write, control_, 0x0B)) {
      return std::nullopt;
    }
    Take();
    return BusEvent{BusEvent::Kind::ReadyWait, *ctrl, 0};
  }

  // References to the caller's vectors, which must outlive the decoder. DecodeBusEvents creates
  // and runs it within one expression.
  const std::vector<PortAccess>& accesses_;
  const std::vector<std::chrono::nanoseconds>& times_;
  std::uint16_t data_;
  std::uint16_t control_;
  std::uint16_t extended_;
  std::size_t i_ = 0;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const BusEvent& event) {
  char text[48];
  switch (event.kind) {
    case BusEvent::Kind::Instruction:
      std::snprintf(text, sizeof text, "I %02X c%u", event.value, event.ctrl);
      break;
    case BusEvent::Kind::Data:
      std::snprintf(text, sizeof text, "D %02X c%u", event.value, event.ctrl);
      break;
    case BusEvent::Kind::ReadyWait:
      if (event.ctrl == kNoEnable) {
        std::snprintf(text, sizeof text, "wait, no enable");
      } else {
        std::snprintf(text, sizeof text, "wait c%u", event.ctrl);
      }
      break;
    case BusEvent::Kind::Unknown:
      std::snprintf(text, sizeof text, "unexpected access %04X %02X", event.port, event.value);
      break;
  }
  return out << text;
}

std::vector<BusEvent> DataText(std::string_view text, std::uint8_t ctrl) {
  std::vector<BusEvent> events;
  for (char ch : text) {
    events.push_back(Data(static_cast<std::uint8_t>(ch), ctrl));
  }
  return events;
}

std::vector<BusEvent> Blanks(int count, std::uint8_t ctrl) {
  // The count must not be negative, as the cast would turn it into a huge size.
  return std::vector<BusEvent>(static_cast<std::size_t>(count), Data(' ', ctrl));
}

std::vector<BusEvent> Join(std::initializer_list<std::vector<BusEvent>> parts) {
  std::vector<BusEvent> joined;
  for (const std::vector<BusEvent>& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

std::vector<BusEvent> DecodeBusEvents(const std::vector<PortAccess>& accesses, std::uint16_t base,
                                      const std::vector<std::chrono::nanoseconds>& times) {
  return Decoder(accesses, base, times).Run();
}

std::vector<BusEvent> Strobes(const std::vector<BusEvent>& events) {
  std::vector<BusEvent> strobes;
  for (const BusEvent& event : events) {
    if (event.kind == BusEvent::Kind::Instruction || event.kind == BusEvent::Kind::Data) {
      strobes.push_back(event);
    }
  }
  return strobes;
}

// Models only set-address instructions and data writes. For example, instruction 0xC0 sets the
// counter to 0x40, and two data bytes then land at 0x40 and 0x41. Other instructions, a clear
// included, change nothing here, and addresses never written are absent from the map.
DisplayMemory ApplyToDisplayMemory(const std::vector<BusEvent>& events) {
  DisplayMemory memory;
  std::uint8_t counter[2] = {0, 0};
  for (const BusEvent& event : events) {
    // There are just two counters, so events with another ctrl, such as the 0xFE of an Unknown,
    // must be skipped before it is used as an index.
    if (event.ctrl > 1) {
      continue;
    }
    if (event.kind == BusEvent::Kind::Instruction && (event.value & 0x80) != 0) {
      counter[event.ctrl] = event.value & 0x7F;
    } else if (event.kind == BusEvent::Kind::Data) {
      memory[{event.ctrl, counter[event.ctrl]}] = event.value;
      // The counter is 7 bits wide and wraps from 0x7F to 0; the gaps between display lines are
      // not skipped.
      counter[event.ctrl] = static_cast<std::uint8_t>((counter[event.ctrl] + 1) & 0x7F);
    }
  }
  return memory;
}

}  // namespace lcdbench
