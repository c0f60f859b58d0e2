// SPDX-License-Identifier: GPL-3.0-or-later
// The instruction set of one controller, driven at the level of its bus
// lines, with time moved by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "sim/Hd44780.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Ns = std::chrono::nanoseconds;

// One strobe of the enable line. The value goes out with Command and Data and is unused by the two
// reads.
struct Op {
  enum class Kind { Command, Data, ReadData, ReadStatus };
  Kind kind;
  std::uint8_t value = 0;
};
Op C(std::uint8_t v) {
  return {Op::Kind::Command, v};
}
Op D(std::uint8_t v) {
  return {Op::Kind::Data, v};
}
Op R() {
  return {Op::Kind::ReadData};
}
Op S() {
  return {Op::Kind::ReadStatus};
}

// A memory cell to check. The index counts positions in the Ddram() or Cgram() array and is not a
// bus address: in two-line mode address 0x40 is index 40.
struct Cell {
  bool cgram;
  int index;
  std::uint8_t value;
};

// A controller whose clock moves only when the test says so.
class Controller {
 public:
  // With a step of zero, reading the clock does not move it, so the timing tests can check limits
  // to the nanosecond.
  Controller() { clock.Step = 0ns; }

  FakeClock clock;
  Hd44780 lcd{clock};

  // One transfer, then time enough for any instruction to finish.
  std::uint8_t Run(const Op& op) {
    std::uint8_t read = 0;
    switch (op.kind) {
      case Op::Kind::Command:
        // The arguments are: instruction register chosen, read, and the value on the data lines.
        lcd.FallingEdge(true, false, op.value);
        break;
      case Op::Kind::Data:
        lcd.FallingEdge(false, false, op.value);
        break;
      case Op::Kind::ReadData:
        // A read is sampled before the falling edge, while enable is still high. The edge then
        // ends the transfer and starts the move to the next address.
        read = lcd.Output(false);
        lcd.FallingEdge(false, true, 0xFF);
        break;
      case Op::Kind::ReadStatus:
        read = lcd.Output(true);
        lcd.FallingEdge(true, true, 0xFF);
        break;
    }
    // The longest instructions, clear and home, take 1.52 ms, so after 2 ms the next strobe is not
    // lost.
    clock.Advance(2ms);
    return read;
  }
  // Returns only what the read operations gave, in order; the zeros that Run returns for writes
  // are left out.
  std::vector<std::uint8_t> RunAll(const std::vector<Op>& ops) {
    std::vector<std::uint8_t> reads;
    for (const Op& op : ops) {
      const std::uint8_t value = Run(op);
      if (op.kind == Op::Kind::ReadData || op.kind == Op::Kind::ReadStatus) {
        reads.push_back(value);
      }
    }
    return reads;
  }
};

TEST(Hd44780PowerOn, StateAsAfterInternalReset) {
  Controller c;
  const Hd44780& lcd = c.lcd;
  EXPECT_TRUE(lcd.EightBitInterface());
  EXPECT_FALSE(lcd.TwoLineMode());
  EXPECT_FALSE(lcd.LargeFont());
  EXPECT_FALSE(lcd.DisplayOn());
  EXPECT_FALSE(lcd.CursorOn());
  EXPECT_FALSE(lcd.BlinkOn());
  EXPECT_TRUE(lcd.Increment());
  EXPECT_FALSE(lcd.ShiftOnWrite());
  EXPECT_EQ(lcd.AddressCounter(), 0);
  EXPECT_FALSE(lcd.AddressInCgram());
  EXPECT_EQ(lcd.DisplayShift(), 0);
  EXPECT_EQ(lcd.LostBytes(), 0);
  EXPECT_FALSE(lcd.Busy());
  for (std::uint8_t b : lcd.Ddram()) {
    // ASSERT stops at the first wrong cell instead of reporting the whole memory.
    ASSERT_EQ(b, 0x20);
  }
  for (std::uint8_t b : lcd.Cgram()) {
    ASSERT_EQ(b, 0x00);
  }
}

// A sequence of transfers from power-on and the state it must leave. Only the listed cells are
// compared, but the reads must match in full, so an empty list also means that nothing was read.
struct InstructionCase {
  std::string name;
  std::vector<Op> ops;
  // The counter after the last operation, already folded into the valid range. In two-line mode
  // 0x28 to 0x3F lose 0x28 and 0x68 to 0x7F fold into the second line: 0x3F becomes 0x17 and 0x7F
  // becomes 0x57. In one-line mode 0x50 is taken off, so 0x7F becomes 0x2F.
  std::uint8_t addressCounter;
  bool inCgram;
  // Steps to the left, modulo the line length. One step right is therefore 39 with two lines and
  // 79 with one; two steps right with two lines are 38.
  int shift;
  std::vector<Cell> cells;
  // A read straight after a write first gives the byte just written, because the data register
  // still holds it. Setting an address or shifting the cursor fetches the addressed cell instead:
  // after 'A' and 'B', two cursor shifts left lead back to address 0 and the read gives 'A'.
  std::vector<std::uint8_t> reads;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in messages instead of the
// bytes of the struct.
void PrintTo(const InstructionCase& tc, std::ostream* out) {
  *out << tc.name;
}

class Hd44780Instructions : public testing::TestWithParam<InstructionCase> {};

TEST_P(Hd44780Instructions, LeaveExpectedState) {
  const InstructionCase& tc = GetParam();
  Controller c;
  const std::vector<std::uint8_t> reads = c.RunAll(tc.ops);
  EXPECT_EQ(c.lcd.AddressCounter(), tc.addressCounter);
  EXPECT_EQ(c.lcd.AddressInCgram(), tc.inCgram);
  EXPECT_EQ(c.lcd.DisplayShift(), tc.shift);
  for (const Cell& cell : tc.cells) {
    const std::uint8_t actual = cell.cgram ? c.lcd.Cgram()[cell.index] : c.lcd.Ddram()[cell.index];
    EXPECT_EQ(actual, cell.value) << (cell.cgram ? "CGRAM " : "DDRAM ") << cell.index;
  }
  EXPECT_EQ(reads, tc.reads);
  // Confirms that the pauses in Run were long enough; a byte dropped as busy would make the other
  // results meaningless.
  EXPECT_EQ(c.lcd.LostBytes(), 0);
}

// DDRAM cells: one-line mode index = address; two-line mode 0x00-0x27 ->
// 0-39, 0x40-0x67 -> 40-79.
const InstructionCase kInstructionCases[] = {
    {"WriteIncrements",
     {C(0x38), C(0x06), C(0x80), D('A'), D('B')},
     2,
     false,
     0,
     {{false, 0, 'A'}, {false, 1, 'B'}},
     {}},
    {"WriteDecrements",
     {C(0x38), C(0x04), C(0x85), D('A'), D('B')},
     3,
     false,
     0,
     {{false, 5, 'A'}, {false, 4, 'B'}},
     {}},
    {"TwoLineEndOfFirstLineLeadsToSecond",
     {C(0x38), C(0xA7), D('X'), D('Y')},
     0x41,
     false,
     0,
     {{false, 39, 'X'}, {false, 40, 'Y'}},
     {}},
    {"TwoLineEndOfSecondLineLeadsToStart",
     {C(0x38), C(0xE7), D('X')},
     0x00,
     false,
     0,
     {{false, 79, 'X'}},
     {}},
    {"TwoLineDecrementFromSecondLineToFirst",
     {C(0x38), C(0x04), C(0xC0), D('X'), D('Y')},
     0x26,
     false,
     0,
     {{false, 40, 'X'}, {false, 39, 'Y'}},
     {}},
    {"TwoLineDecrementFromStartToEnd",
     {C(0x38), C(0x04), C(0x80), D('X'), D('Y')},
     0x66,
     false,
     0,
     {{false, 0, 'X'}, {false, 79, 'Y'}},
     {}},
    {"OneLineEndLeadsToStart", {C(0x30), C(0xCF), D('X')}, 0x00, false, 0, {{false, 79, 'X'}}, {}},
    {"OneLineDecrementFromStartToEnd",
     {C(0x30), C(0x04), C(0x80), D('X')},
     0x4F,
     false,
     0,
     {{false, 0, 'X'}},
     {}},
    {"OneLineRunsOnPast0x27", {C(0x30), C(0xA7), D('X')}, 0x28, false, 0, {{false, 39, 'X'}}, {}},
    {"TwoLineFolds0x28", {C(0x38), C(0xA8)}, 0x00, false, 0, {}, {}},
    {"TwoLineFolds0x3F", {C(0x38), C(0xBF)}, 0x17, false, 0, {}, {}},
    {"TwoLineFolds0x68", {C(0x38), C(0xE8)}, 0x40, false, 0, {}, {}},
    {"TwoLineFolds0x7F", {C(0x38), C(0xFF)}, 0x57, false, 0, {}, {}},
    {"OneLineFolds0x50", {C(0x30), C(0xD0)}, 0x00, false, 0, {}, {}},
    {"OneLineFolds0x7F", {C(0x30), C(0xFF)}, 0x2F, false, 0, {}, {}},
    {"SwitchToTwoLinesFoldsCounter", {C(0x30), C(0xB0), C(0x38)}, 0x08, false, 0, {}, {}},
    {"ClearBlanksHomesAndSetsIncrement",
     {C(0x38), C(0x04), C(0x85), D('A'), C(0x18), C(0x01), D('Z')},
     1,
     false,
     0,
     {{false, 5, 0x20}, {false, 0, 'Z'}},
     {}},
    {"HomeKeepsTextResetsAddressAndShift",
     {C(0x38), C(0x85), D('A'), C(0x18), C(0x18), C(0x02)},
     0,
     false,
     0,
     {{false, 5, 'A'}},
     {}},
    {"HomeLeavesCgram", {C(0x38), C(0x48), C(0x02)}, 0, false, 0, {}, {}},
    {"CursorRight", {C(0x38), C(0x85), C(0x14)}, 6, false, 0, {}, {}},
    {"CursorLeft", {C(0x38), C(0x85), C(0x10)}, 4, false, 0, {}, {}},
    {"CursorRightAcrossLineEnd", {C(0x38), C(0xA7), C(0x14)}, 0x40, false, 0, {}, {}},
    {"DisplayShiftLeft", {C(0x38), C(0x85), C(0x18)}, 5, false, 1, {}, {}},
    {"DisplayShiftRightTwoLines", {C(0x38), C(0x1C)}, 0, false, 39, {}, {}},
    {"DisplayShiftRightOneLine", {C(0x30), C(0x1C)}, 0, false, 79, {}, {}},
    {"EntryShiftMovesDisplayLeftOnIncrement",
     {C(0x38), C(0x07), C(0x80), D('A'), D('B')},
     2,
     false,
     2,
     {},
     {}},
    {"EntryShiftMovesDisplayRightOnDecrement",
     {C(0x38), C(0x05), C(0x80), D('A'), D('B')},
     0x66,
     false,
     38,
     {},
     {}},
    {"CgramWrite",
     {C(0x38), C(0x48), D(0x1F), D(0x11)},
     10,
     true,
     0,
     {{true, 8, 0x1F}, {true, 9, 0x11}},
     {}},
    {"CgramWrapsAndDoesNotShift",
     {C(0x38), C(0x07), C(0x7F), D(0xAA), D(0x55)},
     1,
     true,
     0,
     {{true, 63, 0xAA}, {true, 0, 0x55}},
     {}},
    {"CgramKeepsUpperBits", {C(0x40), D(0xFF)}, 1, true, 0, {{true, 0, 0xFF}}, {}},
    {"ReadAfterAddressSet",
     {C(0x38), C(0x80), D('A'), D('B'), C(0x80), R(), R()},
     2,
     false,
     0,
     {},
     {'A', 'B'}},
    {"ReadLagAfterWrite",
     {C(0x38), C(0x80), D('A'), D('B'), R(), R()},
     4,
     false,
     0,
     {},
     {'B', ' '}},
    {"CursorShiftEndsReadLag",
     {C(0x38), C(0x80), D('A'), D('B'), C(0x10), C(0x10), R()},
     1,
     false,
     0,
     {},
     {'A'}},
    {"ReadCgram", {C(0x40), D(0x15), D(0x0A), C(0x40), R(), R()}, 2, true, 0, {}, {0x15, 0x0A}},
    {"ReadAddressCounter", {C(0x38), C(0xC5), S()}, 0x45, false, 0, {}, {0x45}},
    {"ReadCgramAddress", {C(0x38), C(0x5A), S()}, 0x1A, true, 0, {}, {0x1A}},
    {"DisplayControlLeavesAddress", {C(0x38), C(0x85), C(0x0F)}, 5, false, 0, {}, {}},
    {"EmptyInstructionChangesNothing", {C(0x38), C(0x85), C(0x00)}, 5, false, 0, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(All, Hd44780Instructions, testing::ValuesIn(kInstructionCases),
                         [](const auto& info) { return info.param.name; });

// Bits 2, 1 and 0 of the instruction stand for display, cursor and blinking: 0x0A is 1010 in
// binary, so only the cursor is on.
struct FlagCase {
  std::uint8_t instruction;
  bool displayOn, cursorOn, blinkOn;
};
void PrintTo(const FlagCase& tc, std::ostream* out) {
  *out << int(tc.instruction);
}

class Hd44780DisplayControl : public testing::TestWithParam<FlagCase> {};

TEST_P(Hd44780DisplayControl, SetsTheThreeBits) {
  const FlagCase& tc = GetParam();
  Controller c;
  // All three start switched on. They are off after power-on, so without this step an instruction
  // that failed to clear a bit would go unnoticed.
  c.Run(C(0x0F));
  c.Run(C(tc.instruction));
  EXPECT_EQ(c.lcd.DisplayOn(), tc.displayOn);
  EXPECT_EQ(c.lcd.CursorOn(), tc.cursorOn);
  EXPECT_EQ(c.lcd.BlinkOn(), tc.blinkOn);
}

INSTANTIATE_TEST_SUITE_P(All, Hd44780DisplayControl,
                         testing::Values(FlagCase{0x08, false, false, false},
                                         FlagCase{0x0C, true, false, false},
                                         FlagCase{0x0A, false, true, false},
                                         FlagCase{0x09, false, false, true},
                                         FlagCase{0x0F, true, true, true}));

// Bit 4 selects eight data lines, bit 3 two display lines and bit 2 the large font: 0x34 is eight
// lines wide, one display line, large font.
struct FunctionCase {
  std::uint8_t instruction;
  bool eightBit, twoLines, largeFont;
};
void PrintTo(const FunctionCase& tc, std::ostream* out) {
  *out << int(tc.instruction);
}

class Hd44780FunctionSet : public testing::TestWithParam<FunctionCase> {};

TEST_P(Hd44780FunctionSet, SetsWidthLinesAndFont) {
  const FunctionCase& tc = GetParam();
  Controller c;
  c.Run(C(tc.instruction));
  EXPECT_EQ(c.lcd.EightBitInterface(), tc.eightBit);
  EXPECT_EQ(c.lcd.TwoLineMode(), tc.twoLines);
  EXPECT_EQ(c.lcd.LargeFont(), tc.largeFont);
}

INSTANTIATE_TEST_SUITE_P(All, Hd44780FunctionSet,
                         testing::Values(FunctionCase{0x38, true, true, false},
                                         FunctionCase{0x34, true, false, true},
                                         FunctionCase{0x30, true, false, false},
                                         FunctionCase{0x28, false, true, false},
                                         FunctionCase{0x20, false, false, false}));

TEST(Hd44780FourBit, TakesHighNibbleThenLowFromUpperLines) {
  Controller c;
  // The interface is still eight bits wide here, so 0x28 takes effect with one strobe; from the
  // next strobe on, two make a byte.
  c.Run(C(0x28));
  ASSERT_FALSE(c.lcd.EightBitInterface());
  // 0x85 (address 5), then data 0x41, each as two strobes on DB7-DB4.
  c.RunAll({C(0x80), C(0x50), D(0x40), D(0x10)});
  EXPECT_EQ(c.lcd.Ddram()[5], 0x41);
  // The counter moved by one for the whole byte, not once per strobe.
  EXPECT_EQ(c.lcd.AddressCounter(), 6);
}

// The first two zero strobes form one complete instruction 0x00. The third is a new high nibble,
// and 0xC0 then supplies the low nibble C, giving 0x0C, display on.
TEST(Hd44780FourBit, InstructionWaitsForItsSecondNibble) {
  Controller c;
  c.Run(C(0x28));
  c.Run(C(0x00));
  // Half an instruction executes nothing: the display stays off.
  c.Run(C(0x00));
  EXPECT_FALSE(c.lcd.AwaitingLowNibble());
  c.Run(C(0x00));
  EXPECT_TRUE(c.lcd.AwaitingLowNibble());
  EXPECT_FALSE(c.lcd.DisplayOn());
  c.Run(C(0xC0));
  EXPECT_TRUE(c.lcd.DisplayOn());
}

TEST(Hd44780FourBit, StatusReadGivesHighNibbleThenLow) {
  Controller c;
  c.RunAll({C(0x28), C(0xC0), C(0x50)});  // address 0x45
  // The flag is clear and the address is 0x45, so the upper lines carry 4 and then 5, each above
  // four high lines.
  const std::vector<std::uint8_t> reads = c.RunAll({S(), S()});
  // The lower data lines are not driven in 4-bit mode and read high.
  EXPECT_EQ(reads, (std::vector<std::uint8_t>{0x4F, 0x5F}));
}

// Transfers that leave the controller in a given width and nibble position before the recovery
// starts.
struct RecoveryCase {
  std::string name;
  std::vector<Op> before;
};

void PrintTo(const RecoveryCase& tc, std::ostream* out) {
  *out << tc.name;
}

class Hd44780Recovery : public testing::TestWithParam<RecoveryCase> {};

// In 4-bit mode each 0x38 counts only as the nibble 3. With a high nibble due, two of them make
// 0x33, which selects eight bits, and the third is taken whole. With a low nibble due, the first
// completes the pending byte, 0x03 after a 0 or 0x23 after a 2, and the other two make 0x33. So
// three are enough from each of these states.
TEST_P(Hd44780Recovery, ThreeFunctionSetsRestoreEightBits) {
  Controller c;
  c.RunAll(GetParam().before);
  c.RunAll({C(0x38), C(0x38), C(0x38)});
  EXPECT_TRUE(c.lcd.EightBitInterface());
  EXPECT_FALSE(c.lcd.AwaitingLowNibble());
  // If the third strobe only completed 0x33, bit 3 was clear and the controller is in one-line
  // mode. A fourth function set, now read at full width, selects two lines.
  c.Run(C(0x38));
  EXPECT_TRUE(c.lcd.TwoLineMode());
  c.RunAll({C(0x80), D('Q')});
  EXPECT_EQ(c.lcd.Ddram()[0], 'Q');
}

INSTANTIATE_TEST_SUITE_P(
    All, Hd44780Recovery,
    testing::Values(RecoveryCase{"FromEightBit", {}},
                    RecoveryCase{"FromFourBitHighNibbleNext", {C(0x28)}},
                    RecoveryCase{"FromFourBitLowNibbleNext", {C(0x28), C(0x00)}},
                    RecoveryCase{"FromFourBitAfterHalfFunctionSet", {C(0x28), C(0x20)}}),
    [](const auto& info) { return info.param.name; });

// One transfer and how long it keeps the controller busy at the clock rate it starts with.
struct TimingCase {
  std::string name;
  Op op;
  std::chrono::nanoseconds duration;
};

void PrintTo(const TimingCase& tc, std::ostream* out) {
  *out << tc.name;
}

class Hd44780Timing : public testing::TestWithParam<TimingCase> {};

TEST_P(Hd44780Timing, BusyFromFallingEdgeForExecutionTime) {
  const TimingCase& tc = GetParam();
  Controller c;
  c.RunAll({C(0x38), C(0x80)});
  c.clock.Current = 10ms;
  // The edge is given directly because Run would move the clock past the end of the busy time.
  switch (tc.op.kind) {
    case Op::Kind::Command:
      c.lcd.FallingEdge(true, false, tc.op.value);
      break;
    case Op::Kind::Data:
      c.lcd.FallingEdge(false, false, tc.op.value);
      break;
    // The only other kind among the cases is the data read; its value on the lines does not
    // matter.
    default:
      c.lcd.FallingEdge(false, true, 0);
      break;
  }
  // The busy time includes the start and excludes the end: a 37 us instruction is still busy after
  // 36.999 us and ready at exactly 37 us. Busy() and bit 7 of the status must agree on both sides.
  c.clock.Current = 10ms + tc.duration - 1ns;
  EXPECT_TRUE(c.lcd.Busy());
  EXPECT_EQ(c.lcd.Output(true) & 0x80, 0x80);
  c.clock.Current = 10ms + tc.duration;
  EXPECT_FALSE(c.lcd.Busy());
  EXPECT_EQ(c.lcd.Output(true) & 0x80, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, Hd44780Timing,
    testing::Values(TimingCase{"Clear", C(0x01), 1520us}, TimingCase{"Home", C(0x02), 1520us},
                    TimingCase{"EntryMode", C(0x06), 37us},
                    TimingCase{"DisplayControl", C(0x0C), 37us}, TimingCase{"Shift", C(0x18), 37us},
                    TimingCase{"FunctionSet", C(0x38), 37us}, TimingCase{"SetCgram", C(0x40), 37us},
                    TimingCase{"SetDdram", C(0xC0), 37us}, TimingCase{"WriteData", D('A'), 37us},
                    TimingCase{"ReadData", R(), 37us}),
    [](const auto& info) { return info.param.name; });

TEST(Hd44780Busy, BytesWhileBusyAreLostAndCounted) {
  Controller c;
  c.RunAll({C(0x38), C(0x85)});
  c.lcd.FallingEdge(true, false, 0x01);  // clear: 1.52 ms
  c.clock.Advance(1ms);
  // 1 ms into the clear 520 us remain, so both of these are dropped: neither the character nor the
  // display-on instruction may have an effect.
  c.lcd.FallingEdge(false, false, 'A');
  c.lcd.FallingEdge(true, false, 0x0F);
  EXPECT_EQ(c.lcd.LostBytes(), 2);
  EXPECT_EQ(c.lcd.Ddram()[0], 0x20);
  EXPECT_FALSE(c.lcd.DisplayOn());
  // Busy-flag reads are always allowed and lose nothing; until the clear has
  // ended the counter shows where it stood before.
  EXPECT_EQ(c.lcd.Output(true), 0x85);
  c.lcd.FallingEdge(true, true, 0);
  EXPECT_EQ(c.lcd.LostBytes(), 2);
  // This reaches 1.52 ms after the clear began. The next byte is accepted at once, so the dropped
  // ones did not lengthen the busy time.
  c.clock.Advance(520us);
  c.lcd.FallingEdge(false, false, 'A');
  EXPECT_EQ(c.lcd.Ddram()[0], 'A');
  EXPECT_EQ(c.lcd.LostBytes(), 2);
}

// tADD: the datasheet's address counter moves 1.5 oscillator cycles after
// the busy flag has cleared, at any clock.
struct CounterUpdateCase {
  int khz;
};

class Hd44780CounterUpdate : public testing::TestWithParam<CounterUpdateCase> {};

TEST_P(Hd44780CounterUpdate, CounterShowsItsNewValueOnlyTaddAfterTheFlagCleared) {
  Controller c;
  c.lcd.SetClockKhz(GetParam().khz);
  c.RunAll({C(0x38), C(0x80 + 0x10)});
  // Both times are given for 270 kHz and grow as the clock slows: at 190 kHz the write takes 52578
  // ns and tADD 7895 ns. Multiplying before dividing keeps the precision, and the division cuts
  // off fractions of a nanosecond, which matters for the 1 ns steps below.
  const auto write = Ns(37us) * 270 / GetParam().khz;
  const auto tadd = Ns(5556) * 270 / GetParam().khz;
  c.lcd.FallingEdge(false, false, 'A');
  EXPECT_EQ(c.lcd.Output(true), 0x80 | 0x10) << "busy, the old address";
  c.clock.Advance(write);
  EXPECT_EQ(c.lcd.Output(true), 0x10) << "ready, still the old address";
  c.clock.Advance(tadd - 1ns);
  EXPECT_EQ(c.lcd.Output(true), 0x10);
  c.clock.Advance(1ns);
  EXPECT_EQ(c.lcd.Output(true), 0x11);
  // AddressCounter() gives the internal value, while Output(true) gives what a host reads on the
  // lines; only the latter lags.
  EXPECT_EQ(c.lcd.AddressCounter(), 0x11) << "inside, the counter moved at once";
}

INSTANTIATE_TEST_SUITE_P(Clocks, Hd44780CounterUpdate,
                         testing::Values(CounterUpdateCase{190}, CounterUpdateCase{270},
                                         CounterUpdateCase{350}));

TEST(Hd44780Prefetch, DataRegisterHoldsTheOldByteUntilTheAddressInstructionHasRun) {
  Controller c;
  c.RunAll({C(0x38), C(0x80), D('A'), D('B'), C(0x80)});
  // A set address fetches 'A' into the data register: ready, it shows 'A'.
  EXPECT_EQ(c.lcd.Output(false), 'A');
  // Sent without Run, so that the data register can be seen while the instruction is still
  // running.
  c.lcd.FallingEdge(true, false, 0x81);
  EXPECT_EQ(c.lcd.Output(false), 'A') << "the fetch of 'B' has not run yet";
  c.clock.Advance(37us);
  // After 37 us the fetch from address 1 is done, without a data read in between.
  EXPECT_EQ(c.lcd.Output(false), 'B');
}

TEST(Hd44780Busy, DataReadWhileBusyIsLost) {
  Controller c;
  c.RunAll({C(0x38), C(0x80), D('A'), C(0x80)});
  c.lcd.FallingEdge(false, false, 'B');
  // Follows the write with no time between. A read that was accepted would have moved the counter
  // to 2, while the write alone moves it to 1.
  c.lcd.FallingEdge(false, true, 0);
  EXPECT_EQ(c.lcd.LostBytes(), 1);
  EXPECT_EQ(c.lcd.AddressCounter(), 1);
}

TEST(Hd44780Glyphs, CgramCodesMirrorAndHideUpperBits) {
  Controller c;
  // 0x48 sets CGRAM address 8, which is row 0 of character 1, at eight rows per character.
  c.RunAll({C(0x48), D(0xF1), D(0x0A)});  // character 1, rows 0 and 1
  for (int row = 0; row < 8; ++row) {
    // Only the lower three bits of such a code choose the character, so 9 shows the same as 1.
    EXPECT_EQ(c.lcd.GlyphRow(9, row), c.lcd.GlyphRow(1, row)) << row;
  }
  // The memory keeps 0xF1 as written, but a row has five dots: 0xF1 & 0x1F is 0x11.
  EXPECT_EQ(c.lcd.GlyphRow(1, 0), 0x11);
  EXPECT_EQ(c.lcd.GlyphRow(1, 1), 0x0A);
  EXPECT_EQ(c.lcd.GlyphRow(0, 0), 0x00);
}

TEST(Hd44780Glyphs, OtherCodesComeFromRom) {
  Controller c;
  const std::uint8_t a[8] = {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(c.lcd.GlyphRow('A', row), a[row]) << row;
  }
  EXPECT_EQ(c.lcd.GlyphRow(0xFF, 7), 0x1F);
  EXPECT_EQ(c.lcd.GlyphRow(0x20, 3), 0x00);
  // A row beyond the eight of a glyph gives a blank instead of reading past its end.
  EXPECT_EQ(c.lcd.GlyphRow('A', 8), 0x00);
}

// glassAddress names a place on the glass by the address it shows when unshifted; shownAddress is
// the one whose text appears there after the operations.
struct ShownCase {
  std::string name;
  std::vector<Op> ops;
  std::uint8_t glassAddress;
  std::uint8_t shownAddress;
};

void PrintTo(const ShownCase& tc, std::ostream* out) {
  *out << tc.name;
}

class Hd44780Shown : public testing::TestWithParam<ShownCase> {};

// The shift is added within the line and wraps there, not into the other line. One step left turns
// 0x27 into 39 + 1 = 40, back to 0x00. One step right counts as 39 with two lines, so 0x40 shows
// 0x67. A glass address outside the lines is folded first: 0x2A becomes 0x02.
TEST_P(Hd44780Shown, ShiftMovesWhatTheGlassShows) {
  const ShownCase& tc = GetParam();
  Controller c;
  c.RunAll(tc.ops);
  EXPECT_EQ(c.lcd.ShownAddress(tc.glassAddress), tc.shownAddress);
}

INSTANTIATE_TEST_SUITE_P(
    All, Hd44780Shown,
    testing::Values(ShownCase{"Unshifted", {C(0x38)}, 0x05, 0x05},
                    ShownCase{"LeftShiftShowsNext", {C(0x38), C(0x18)}, 0x00, 0x01},
                    ShownCase{"LeftShiftWrapsInFirstLine", {C(0x38), C(0x18)}, 0x27, 0x00},
                    ShownCase{"LeftShiftWrapsInSecondLine", {C(0x38), C(0x18)}, 0x67, 0x40},
                    ShownCase{"RightShiftTwoLines", {C(0x38), C(0x1C)}, 0x40, 0x67},
                    ShownCase{"RightShiftOneLine", {C(0x30), C(0x1C)}, 0x00, 0x4F},
                    ShownCase{"FoldedGlassAddress", {C(0x38)}, 0x2A, 0x02}),
    [](const auto& info) { return info.param.name; });

// The operations, a place on the glass and whether the cursor stands there.
struct CursorCase {
  std::string name;
  std::vector<Op> ops;
  std::uint8_t glassAddress;
  bool shown;
};

void PrintTo(const CursorCase& tc, std::ostream* out) {
  *out << tc.name;
}

class Hd44780Cursor : public testing::TestWithParam<CursorCase> {};

// No case switches the cursor on, so CursorShownAt answers for the position alone, apart from
// CursorOn(). With the counter in CGRAM its value is taken as a DDRAM address: 0x45 sets 5, the
// write moves it to 6, and the cursor stands at 0x06. A display shift carries the cursor along:
// counter 2 with one step left stands at glass address 0x01.
TEST_P(Hd44780Cursor, StandsAtTheAddressCounter) {
  const CursorCase& tc = GetParam();
  Controller c;
  c.RunAll(tc.ops);
  EXPECT_EQ(c.lcd.CursorShownAt(tc.glassAddress), tc.shown);
}

INSTANTIATE_TEST_SUITE_P(
    All, Hd44780Cursor,
    testing::Values(
        CursorCase{"InDdram", {C(0x38), C(0xC3)}, 0x43, true},
        CursorCase{"InDdramElsewhere", {C(0x38), C(0xC3)}, 0x03, false},
        CursorCase{"InCgramAtTheEqualDdramAddress", {C(0x38), C(0x45), D(0x1F)}, 0x06, true},
        CursorCase{"InCgramNotAtTheCgramAddressWritten", {C(0x38), C(0x45), D(0x1F)}, 0x05, false},
        CursorCase{"InCgramAtTheTopOfItsRange", {C(0x30), C(0x7F)}, 0x3F, true},
        CursorCase{"MovesWithTheShiftedText", {C(0x38), C(0x82), C(0x18)}, 0x01, true}),
    [](const auto& info) { return info.param.name; });

// The character codes follow the same rule as the addresses: after one step left the first place
// shows cell 1, 'B', and the last place of the line shows cell 0, 'A'.
TEST(Hd44780Shown, CodeFollowsShift) {
  Controller c;
  c.RunAll({C(0x38), C(0x80), D('A'), D('B'), C(0x18)});
  EXPECT_EQ(c.lcd.ShownCode(0x00), 'B');
  EXPECT_EQ(c.lcd.ShownCode(0x27), 'A');
}

}  // namespace
}  // namespace lcdbench
