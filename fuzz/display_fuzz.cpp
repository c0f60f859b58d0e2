// SPDX-License-Identifier: GPL-3.0-or-later
// SendText, SetCursorPosition, UpdateDisplayControl and InitialiseDisplay
// with arbitrary profile tables, geometry, cursor and text over a recording
// port. The port traffic is decoded into instructions and data bytes and
// checked: every set-address instruction comes from a table position the
// geometry or the cursor reaches, nothing goes to a controller other than 0
// or 1, every control value is one the bus may write, no ready wait outlasts
// the 5 s limit, and the whole sequence equals that of a literal reading of
// the operations (DisplayReference.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "fuzz/Check.h"
#include "fuzz/DisplayReference.h"
#include "fuzz/RecordingPort.h"
#include "fuzz/StepClock.h"

namespace {

using lcdbench::fuzz::BusEvent;
using lcdbench::fuzz::RecordedAccess;
using namespace std::chrono_literals;

constexpr auto kClockStep = 250ms;
// The bus gives up on a busy controller after 5 s; one poll reads the clock once.
constexpr long kMostPollsPerWait = 5000ms / kClockStep + 2;

std::int32_t ConsumeCoordinate(FuzzedDataProvider& input) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return input.ConsumeIntegralInRange<std::int32_t>(-2, 41);
    case 1:
      return input.ConsumeIntegralInRange<std::int32_t>(-2, 162);
    case 2: {
      const std::int32_t extremes[] = {kMin, kMin + 1, -1, 0, 1, 160, 161, kMax - 1, kMax};
      return extremes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(extremes) - 1)];
    }
    default:
      return input.ConsumeIntegral<std::int32_t>();
  }
}

// Decodes the accesses of one operation into bus events, checking on the way
// that only the bus's registers and control values are used.
std::vector<BusEvent> Decode(const std::vector<RecordedAccess>& accesses, std::uint16_t base,
                             bool bidir) {
  const auto control = static_cast<std::uint16_t>(base + 2);
  const auto extended = static_cast<std::uint16_t>(base + 0x402);
  std::vector<BusEvent> events;
  std::uint8_t latch = 0;
  long polls = 0;
  for (const RecordedAccess& access : accesses) {
    if (!access.Write) {
      LCDBENCH_FUZZ_CHECK(bidir, "a port read in non-bidirectional mode");
      LCDBENCH_FUZZ_CHECK(access.Port == base || access.Port == extended, "read of another port");
      if (access.Port == extended) {
        polls = 0;
      } else {
        ++polls;
        LCDBENCH_FUZZ_CHECK(polls <= kMostPollsPerWait, "a ready wait beyond 5 s");
      }
      continue;
    }
    if (access.Port == base) {
      latch = access.Value;
    } else if (access.Port == control) {
      switch (access.Value) {
        case 0x0A:
          events.push_back({true, 0, latch});
          break;
        case 0x03:
          events.push_back({true, 1, latch});
          break;
        case 0x08:
          events.push_back({false, 0, latch});
          break;
        case 0x01:
          events.push_back({false, 1, latch});
          break;
        case 0x0B:
        case 0x09:
        case 0x2F:
        case 0x2E:
        case 0x27:
          break;
        default:
          LCDBENCH_FUZZ_CHECK(false, "a control value the bus never writes");
      }
    } else {
      LCDBENCH_FUZZ_CHECK(bidir && access.Port == extended, "write to another port");
    }
  }
  return events;
}

// The address rule on its own, so that a fault names itself: a set-address
// instruction carries (CharAdr[p] + 0x80) mod 256 to CharCtrl[p] for some
// position p that the operation reaches.
void CheckAddresses(const std::vector<BusEvent>& events, const lcdbench::DisplayProfile& profile,
                    int textPositions, int cursor) {
  for (const BusEvent& e : events) {
    LCDBENCH_FUZZ_CHECK(e.Controller <= 1, "a byte for a controller other than 0 and 1");
    if (!e.Instruction || (e.Value & 0x80) == 0) {
      continue;
    }
    bool found = false;
    for (int p = 0; p < lcdbench::kTablePositions && !found; ++p) {
      const bool reached = p < textPositions || p == cursor;
      found = reached && profile.CharCtrl[p] == e.Controller &&
              static_cast<std::uint8_t>(profile.CharAdr[p] + 0x80) == e.Value;
    }
    LCDBENCH_FUZZ_CHECK(found, "a set-address instruction from outside the reached table entries");
  }
}

std::string Describe(const std::vector<BusEvent>& actual, const std::vector<BusEvent>& expected) {
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
    ++i;
  }
  auto show = [](const std::vector<BusEvent>& v, std::size_t k) {
    if (k >= v.size()) {
      return std::string("end");
    }
    return std::string(v[k].Instruction ? "instruction " : "data ") + std::to_string(v[k].Value) +
           " to " + std::to_string(v[k].Controller);
  };
  return "event " + std::to_string(i) + " of " + std::to_string(actual.size()) + "/" +
         std::to_string(expected.size()) + ": got " + show(actual, i) + ", expected " +
         show(expected, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);

  lcdbench::DisplayProfile profile;
  profile.TxtResX = ConsumeCoordinate(input);
  profile.TxtResY = ConsumeCoordinate(input);
  profile.DispInit = input.ConsumeIntegral<std::uint8_t>();
  for (int p = 0; p < lcdbench::kTablePositions; ++p) {
    profile.CharAdr[p] = input.ConsumeIntegral<std::uint8_t>();
    // Mostly 0 and 1, sometimes a controller that does not exist.
    const auto c = input.ConsumeIntegral<std::uint8_t>();
    profile.CharCtrl[p] = (c & 0x80) ? c : (c & 0x01);
  }
  lcdbench::DisplayChoices choices;
  choices.CursorRow = ConsumeCoordinate(input);
  choices.CursorColumn = ConsumeCoordinate(input);
  choices.DisplayOn = input.ConsumeBool();
  choices.LineCursor = input.ConsumeBool();
  choices.BlinkingCursor = input.ConsumeBool();
  lcdbench::UserCharSet userChars{};
  for (auto& row : userChars) {
    row = input.ConsumeIntegral<std::uint8_t>();
  }

  lcdbench::fuzz::RecordingPort port;
  lcdbench::fuzz::StepClock clock;
  clock.Step = kClockStep;
  lcdbench::DisplayBus bus(port, clock);
  // Braced initialisers run in order: the address is taken from the input first.
  bus.Apply(
      {.LptAddress = input.ConsumeIntegral<std::uint16_t>(), .LptBidir = input.ConsumeBool()});
  bus.SetLoopsPerMs(0);
  const auto readCount = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < readCount; ++i) {
    port.Reads.push_back(input.ConsumeIntegral<std::uint8_t>());
  }
  const auto operations = input.ConsumeIntegralInRange(1, 4);
  std::vector<int> which;
  for (int i = 0; i < operations; ++i) {
    which.push_back(input.ConsumeIntegralInRange(0, 3));
  }

  std::vector<std::string> lines(1);
  for (char c : input.ConsumeRemainingBytesAsString()) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }

  const lcdbench::fuzz::ReferenceChoices referenceChoices{choices.CursorRow, choices.CursorColumn,
                                                          choices.DisplayOn, choices.LineCursor,
                                                          choices.BlinkingCursor};
  const lcdbench::DisplayContext context{bus, profile, choices, userChars};
  for (int operation : which) {
    port.Accesses.clear();
    lcdbench::fuzz::DisplayReference reference(profile, referenceChoices);
    int textPositions = 0;
    switch (operation) {
      case 0:
        lcdbench::SendText(context, lines);
        reference.SendText(lines);
        textPositions = reference.TextPositions();
        break;
      case 1:
        lcdbench::SetCursorPosition(context);
        reference.SetCursorPosition();
        break;
      case 2:
        lcdbench::UpdateDisplayControl(context);
        reference.UpdateDisplayControl();
        break;
      default:
        lcdbench::InitialiseDisplay(context);
        reference.InitialiseDisplay(userChars);
        break;
    }
    const std::vector<BusEvent> events = Decode(port.Accesses, bus.LptAddress(), bus.LptBidir());
    if (operation != 3) {
      CheckAddresses(events, profile, textPositions, reference.CursorPosition());
    }
    LCDBENCH_FUZZ_CHECK(events == reference.Events, Describe(events, reference.Events).c_str());
  }
  return 0;
}
