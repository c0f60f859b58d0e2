// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary sequences of port writes, reads and clock advances into the
// simulated module, checking after every step that its state stays inside
// its bounds and that the register file answers as a parallel port does.
// Out-of-bounds memory access is AddressSanitizer's to catch.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "fuzz/StepClock.h"
#include "sim/SimulatedModule.h"

namespace {

using lcdbench::Hd44780;
using lcdbench::SimulatedModule;
using namespace std::chrono_literals;

// Serves both as the wait before a well-behaved instruction and as the idle time after which no
// controller may still be busy.
constexpr lcdbench::Clock::Duration kLongestExecution = 1520us;

// Two-line mode has two rows of 40 addresses, 0x00-0x27 and 0x40-0x67. The mask takes off the row
// bit: 0x67 gives 39 and passes, 0x28 gives 40 and fails. One-line mode is a single run of 0-79.
bool ValidDdramAddress(const Hd44780& c, std::uint8_t address) {
  if (c.TwoLineMode()) {
    return address < 0x80 && (address & 0x3F) < 40;
  }
  return address < 80;
}

// The address counter points into either CGRAM or DDRAM, so its limit depends on which one is
// selected at the moment.
void CheckController(const Hd44780& c, int index) {
  const std::string name = "controller " + std::to_string(index);
  if (c.AddressInCgram()) {
    LCDBENCH_FUZZ_CHECK(c.AddressCounter() < lcdbench::hd44780::kCgramSize,
                        (name + " CGRAM address " + std::to_string(c.AddressCounter())).c_str());
  } else {
    LCDBENCH_FUZZ_CHECK(ValidDdramAddress(c, c.AddressCounter()),
                        (name + " DDRAM address " + std::to_string(c.AddressCounter())).c_str());
  }
  // The shift wraps within one display line, so its bound follows the line mode: 0-39 with two
  // lines, 0-79 with one.
  const int lineLength = c.TwoLineMode() ? 40 : 80;
  LCDBENCH_FUZZ_CHECK(c.DisplayShift() >= 0 && c.DisplayShift() < lineLength,
                      (name + " shift " + std::to_string(c.DisplayShift())).c_str());
  LCDBENCH_FUZZ_CHECK(c.LostBytes() >= 0, name.c_str());
}

// What the simulated glass asks of a controller, for every address and code.
void SweepGlass(const Hd44780& c) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int a = 0; a < 256; ++a) {
    const auto address = static_cast<std::uint8_t>(a);
    const int index = c.DdramIndex(address);
    LCDBENCH_FUZZ_CHECK(index >= 0 && index < lcdbench::hd44780::kDdramSize, "DDRAM index");
    LCDBENCH_FUZZ_CHECK(ValidDdramAddress(c, c.ShownAddress(address)), "shown address");
    (void)c.ShownCode(address);
    // Goes one row beyond each side of the eight rows 0-7, so out-of-range rows are asked for as
    // well.
    for (int row = -1; row <= 8; ++row) {
      const std::uint8_t bits = c.GlyphRow(address, row);
      LCDBENCH_FUZZ_CHECK((bits & 0xE0) == 0, "glyph row wider than five pixels");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  lcdbench::fuzz::StepClock clock;
  SimulatedModule module(clock,
                         input.ConsumeBool() ? 0x378 : input.ConsumeIntegral<std::uint16_t>());
  // The lost-byte count of each controller after the previous step; the count may only grow.
  long lost[2] = {0, 0};
  // A shadow of the extended control register, starting from the module's own value. Each step
  // that may change the register must update it, or the check after the switch fails.
  std::uint8_t ecrWritten = module.ExtendedControlRegister();
  // Time since the last write that could have started an execution.
  lcdbench::Clock::Duration idle{};

  while (input.remaining_bytes() > 0) {
    // Read afresh on each step because case 7 can move the module. The casts below keep the port
    // numbers to 16 bits, so a high base wraps round: 0xFFF0 + 0x402 becomes 0x03F2.
    const std::uint16_t base = module.BaseAddress();
    const auto data = base;
    const auto control = static_cast<std::uint16_t>(base + 2);
    const auto extended = static_cast<std::uint16_t>(base + 0x402);
    switch (input.ConsumeIntegralInRange(0, 8)) {
      case 0:
        module.PortWriteByte(data, input.ConsumeIntegral<std::uint8_t>());
        break;
      case 1:
        module.PortWriteByte(control, input.ConsumeIntegral<std::uint8_t>());
        // A control write can move an enable line and so start an execution, which restarts the
        // idle time. Case 0 only changes the byte on the data lines and lets it run on.
        idle = {};
        break;
      case 2:
        ecrWritten = input.ConsumeIntegral<std::uint8_t>();
        module.PortWriteByte(extended, ecrWritten);
        break;
      case 3: {
        // A whole strobe as the bus makes it: byte, idle, enable, idle.
        const bool instruction = input.ConsumeBool();
        const bool second = input.ConsumeBool();
        // Both enable bits, 0x01 and 0x08, are set while idle, which means no controller is
        // enabled. Bit 0x02 tells an instruction (0x0B) from a data byte (0x09).
        const std::uint8_t idleLevel = instruction ? 0x0B : 0x09;
        module.PortWriteByte(data, input.ConsumeIntegral<std::uint8_t>());
        module.PortWriteByte(control, idleLevel);
        // Clearing one bit enables one controller: 0x0B becomes 0x03 for the second and 0x0A for
        // the first. The next write sets the bit again and ends the strobe.
        module.PortWriteByte(control,
                             static_cast<std::uint8_t>(idleLevel & (second ? ~0x08 : ~0x01)));
        module.PortWriteByte(control, idleLevel);
        idle = {};
        break;
      }
      case 4: {
        const auto port = input.ConsumeIntegral<std::uint16_t>();
        module.PortWriteByte(port, input.ConsumeIntegral<std::uint8_t>());
        // The random port may happen to be the extended register, so the shadow is taken from the
        // module again. It may equally be the control port, hence the idle reset.
        if (port == extended) {
          ecrWritten = module.ExtendedControlRegister();
        }
        idle = {};
        break;
      }
      case 5: {
        const std::uint8_t readFrom = input.ConsumeIntegralInRange(0, 3);
        const auto port = readFrom == 0   ? data
                          : readFrom == 1 ? control
                          : readFrom == 2 ? extended
                                          : input.ConsumeIntegral<std::uint16_t>();
        const std::uint8_t value = module.PortReadByte(port);
        const std::uint8_t c = module.ControlRegister();
        // The top three bits of the extended register select the mode, and 001 is byte mode. The
        // direction bit 0x20 of the control register counts as input only in that mode.
        const bool byteMode = (module.ExtendedControlRegister() & 0xE0) == 0x20;
        if (port == data) {
          // A port that drives its data lines reads its own latch; switched
          // to input with no controller driving (none enabled, or R/W
          // writing), the lines float high.
          if ((c & 0x20) == 0 || !byteMode) {
            LCDBENCH_FUZZ_CHECK(value == module.DataLatch(), "a driving port reads its latch");
          } else if ((c & 0x04) == 0 || (c & 0x09) == 0x09) {
            LCDBENCH_FUZZ_CHECK(value == 0xFF, "data lines nobody drives float high");
          }
        } else if (port == control) {
          // The two upper bits read as ones: a register of 0x0B comes back as 0xCB.
          LCDBENCH_FUZZ_CHECK(value == (c | 0xC0), "control register read back");
        } else if (port == extended) {
          LCDBENCH_FUZZ_CHECK(value == module.ExtendedControlRegister(), "ECR read back");
        } else {
          LCDBENCH_FUZZ_CHECK(value == 0xFF, "an unmapped port reads 0xFF");
        }
        break;
      }
      case 6: {
        // Up to 3 ms, nearly twice the longest execution, so a single advance may end inside an
        // execution or well past it.
        const auto by =
            std::chrono::nanoseconds(input.ConsumeIntegralInRange<std::int64_t>(0, 3'000'000));
        clock.Advance(by);
        idle += by;
        break;
      }
      case 7:
        // Moves the base in only about one of sixteen picks, so that runs of accesses to the same
        // ports stay long enough to build up state.
        if (input.ConsumeIntegralInRange(0, 15) == 0) {
          module.UseBase(input.ConsumeIntegral<std::uint16_t>());
          ecrWritten = module.ExtendedControlRegister();
        }
        break;
      default:
        // An instruction with the busy flag honoured: wait out the longest
        // execution first, as a careful program would.
        clock.Advance(kLongestExecution);
        idle = {};
        module.PortWriteByte(data, input.ConsumeIntegral<std::uint8_t>());
        module.PortWriteByte(control, 0x0B);
        // The same enable patterns as in case 3: 0x0A strobes the first controller, 0x03 the
        // second.
        module.PortWriteByte(control, input.ConsumeBool() ? 0x0A : 0x03);
        module.PortWriteByte(control, 0x0B);
        break;
    }

    // Only bits 0-3 and the direction bit 0x20 may ever be held in the control register.
    LCDBENCH_FUZZ_CHECK((module.ControlRegister() & ~0x2F) == 0, "control register bits");
    LCDBENCH_FUZZ_CHECK(module.ExtendedControlRegister() == ecrWritten,
                        "ECR keeps what was written");
    for (int i = 0; i < 2; ++i) {
      const Hd44780& c = module.Controller(i);
      CheckController(c, i);
      LCDBENCH_FUZZ_CHECK(c.LostBytes() >= lost[i], "lost-byte count went down");
      lost[i] = c.LostBytes();
      // The idle time adds up over several advances. Once it reaches the limit, both controllers
      // must be ready, whichever of them was strobed last.
      if (idle >= kLongestExecution) {
        LCDBENCH_FUZZ_CHECK(!c.Busy(), "busy longer than the longest execution");
      }
    }
  }
  // Done once per input, on the final state: 256 addresses with ten rows each would be too much
  // work after every step.
  SweepGlass(module.Controller(0));
  SweepGlass(module.Controller(1));
  return 0;
}
