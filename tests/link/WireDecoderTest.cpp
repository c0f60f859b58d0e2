// SPDX-License-Identifier: GPL-3.0-or-later
// The module's lines from the links' events: what each register write,
// expander byte and GPIO change does to RS, R/W, the enables and the data
// lines; a value read back as the module driving the data lines while E is
// high, let go when E falls; the bytes of an I2C transaction spread over
// the call; events of another device left out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus/ParallelPortWiring.h"
#include "link/LinkWiring.h"
#include "link/WireDecoder.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

class RecordingSink final : public WireDecoder::Sink {
 public:
  void Wiring(const LinkWiringEvent& wiring) override { wirings.push_back(wiring); }
  void Sample(const LineSample& sample) override { samples.push_back(sample); }

  std::vector<LinkWiringEvent> wirings;
  std::vector<LineSample> samples;
};

// The levels as letters in the pictures' order: RS RW E1 E2 D0-D7 BL, each
// 0, 1, z or x; "RS1 RW0 E11 ..." would be harder to read in a failure.
std::string Letters(const LineLevels& levels) {
  std::string text;
  for (ModuleLine line : AllModuleLines()) {
    switch (levels.Get(line)) {
      case LineLevel::Low:
        text += '0';
        break;
      case LineLevel::High:
        text += '1';
        break;
      case LineLevel::Released:
        text += 'z';
        break;
      case LineLevel::Unknown:
        text += 'x';
        break;
    }
    if (line == ModuleLine::Enable2 || line == DataLine(7)) {
      text += ' ';
    }
  }
  return text;
}

class WireDecoderTest : public ::testing::Test {
 protected:
  RecordingSink sink;
  WireDecoder decoder{sink};

  std::string LastLetters() const {
    return sink.samples.empty() ? std::string("none") : Letters(sink.samples.back().Levels);
  }
};

constexpr std::uint16_t kBase = 0x378;
constexpr std::uint16_t kControl = kBase + 2;

PortAccessEvent Write(std::uint16_t port, std::uint8_t value, Clock::Duration at = {}) {
  return PortAccessEvent{at, false, port, value};
}
PortAccessEvent Read(std::uint16_t port, std::uint8_t value, Clock::Duration at = {}) {
  return PortAccessEvent{at, true, port, value};
}

TEST_F(WireDecoderTest, AParallelPortStrobeSetsEveryLineAsTheModuleSeesIt) {
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  ASSERT_EQ(sink.wirings.size(), 1u);
  decoder.Take(Write(kBase, 0x41));
  // D0 is the first data letter: 0x41 is D0 and D6.
  EXPECT_EQ(LastLetters(), "xxxx 10000010 x");
  decoder.Take(Write(kControl, lpt::kDataIdle));
  EXPECT_EQ(LastLetters(), "1000 10000010 x");  // RS: data register; R/W writes
  decoder.Take(Write(kControl, lpt::kDataEnable0));
  EXPECT_EQ(LastLetters(), "1010 10000010 x");
  decoder.Take(Write(kControl, lpt::kDataIdle));
  EXPECT_EQ(LastLetters(), "1000 10000010 x");
  decoder.Take(Write(kControl, lpt::kInstructionEnable1));
  EXPECT_EQ(LastLetters(), "0001 10000010 x");
  EXPECT_EQ(sink.samples.size(), 5u);
}

TEST_F(WireDecoderTest, AStatusReadIsTheModuleDrivingTheDataLinesWhileEIsHigh) {
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  decoder.Take(Write(kBase, 0x00));
  decoder.Take(Write(kControl, lpt::kStatusReadIdle));
  EXPECT_EQ(LastLetters(), "0100 zzzzzzzz x") << "the port lets go of the data lines";
  decoder.Take(Write(kControl, lpt::kStatusReadEnable0));
  EXPECT_EQ(LastLetters(), "0110 zzzzzzzz x");
  decoder.Take(Read(kBase, 0x85));
  EXPECT_EQ(LastLetters(), "0110 10100001 x") << "busy, address 5";
  EXPECT_TRUE(sink.samples.back().Read);
  decoder.Take(Write(kControl, lpt::kStatusReadIdle));
  EXPECT_EQ(LastLetters(), "0100 zzzzzzzz x") << "E fell: the module lets go";
  decoder.Take(Write(kControl, lpt::kInstructionIdle));
  EXPECT_EQ(LastLetters(), "0000 00000000 x") << "the latch drives again";
}

TEST_F(WireDecoderTest, AReadWithoutAnEnableIsARead) {
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  decoder.Take(Write(kControl, lpt::kStatusReadIdle));
  const std::size_t before = sink.samples.size();
  decoder.Take(Read(kBase, 0x85));
  ASSERT_EQ(sink.samples.size(), before + 1) << "a poll shows even where nothing answers";
  EXPECT_TRUE(sink.samples.back().Read);
  EXPECT_EQ(LastLetters(), "0100 zzzzzzzz x") << "nobody drives the data lines";
}

TEST_F(WireDecoderTest, OtherRegistersAndOtherPortsMoveNoLine) {
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  decoder.Take(Write(kBase + 0x402, 0x20));
  decoder.Take(Read(kBase + 0x402, 0x20));
  decoder.Take(Write(kBase + 1, 0x00));
  decoder.Take(Write(0x278, 0x41));
  decoder.Take(Write(0x27A, lpt::kDataEnable0));
  decoder.Take(I2cTransferEvent{{}, false, 0x27, {}, 0});
  decoder.Take(GpioChangeEvent{{}, {2, true, true}, {}});
  EXPECT_TRUE(sink.samples.empty()) << LastLetters();
}

TEST_F(WireDecoderTest, NothingIsDecodedBeforeTheWiringIsKnown) {
  decoder.Take(Write(kBase, 0x41));
  decoder.Take(Write(kControl, lpt::kDataEnable0));
  EXPECT_TRUE(sink.samples.empty());
}

TEST_F(WireDecoderTest, ExpanderBytesSetTheirPinsSpreadOverTheCall) {
  // The common map: P0 RS, P1 R/W, P2 E, P3 backlight, P4-P7 D4-D7.
  LinkSettings expander;
  expander.Kind = LinkKind::I2c;
  decoder.Take(WiringFor(expander, 0));
  const std::vector<std::uint8_t> bytes = {0x4D, 0x49};  // RS, E, BL, D6; then E low
  decoder.Take(I2cTransferEvent{1000us, false, 0x27, bytes, 0});
  EXPECT_TRUE(sink.samples.empty()) << "held until the call's end is known";
  decoder.Take(I2cTransferEvent{1030us, false, 0x27, std::vector<std::uint8_t>{0x08}, 0});
  ASSERT_EQ(sink.samples.size(), 2u);
  EXPECT_EQ(Letters(sink.samples[0].Levels), "101x xxxx0010 1");
  EXPECT_EQ(Letters(sink.samples[1].Levels), "100x xxxx0010 1");
  // The address byte and the two bytes share the 30 us: 10 us each.
  EXPECT_EQ(sink.samples[0].At, 1010us);
  EXPECT_EQ(sink.samples[1].At, 1020us);
  // A long gap (the program waits after the call) is not the call: a byte
  // takes at most the time of a 100 kHz bus.
  decoder.Flush(9000us);
  ASSERT_EQ(sink.samples.size(), 3u);
  EXPECT_EQ(sink.samples[2].At, 1030us + WireDecoder::kI2cByteTime);
  EXPECT_EQ(Letters(sink.samples[2].Levels), "000x xxxx0000 1");
}

TEST_F(WireDecoderTest, AnExpanderReadWhileEIsHighIsTheModuleAnswering) {
  LinkSettings expander;
  expander.Kind = LinkKind::I2c;
  decoder.Take(WiringFor(expander, 0));
  // R/W reading, data pins written high (released), then E high.
  decoder.Take(I2cTransferEvent{0us, false, 0x27, std::vector<std::uint8_t>{0xFA, 0xFE}, 0});
  decoder.Take(I2cTransferEvent{10us, true, 0x27, std::vector<std::uint8_t>{0x8E}, 0});
  decoder.Take(I2cTransferEvent{20us, false, 0x27, std::vector<std::uint8_t>{0xFA}, 0});
  decoder.Flush(30us);
  ASSERT_EQ(sink.samples.size(), 4u);
  EXPECT_EQ(Letters(sink.samples[1].Levels), "011x xxxx1111 1");
  EXPECT_EQ(Letters(sink.samples[2].Levels), "011x xxxx0001 1") << "the module drives D7";
  EXPECT_TRUE(sink.samples[2].Read);
  EXPECT_EQ(Letters(sink.samples[3].Levels), "010x xxxx1111 1") << "E fell: the pins' own level";
}

TEST_F(WireDecoderTest, AnotherExpanderAndFailedTransfersMoveNoLine) {
  LinkSettings expander;
  expander.Kind = LinkKind::I2c;
  decoder.Take(WiringFor(expander, 0));
  decoder.Take(I2cTransferEvent{0us, false, 0x3F, std::vector<std::uint8_t>{0x04}, 0});
  decoder.Take(I2cTransferEvent{1us, false, 0x27, std::vector<std::uint8_t>{0x04}, 121});
  decoder.Take(PortAccessEvent{2us, false, kBase, 0x41});
  decoder.Flush(3us);
  EXPECT_TRUE(sink.samples.empty()) << LastLetters();
}

TEST_F(WireDecoderTest, GpioLinesInputsAreReleasedAndReadAsTheModuleDrivesThem) {
  const LinkSettings gpio = SimulatedGpioLink(false);  // RS 0, R/W 1, E 2, E2 3, D4-D7 8-11
  decoder.Take(WiringFor(gpio, 0));
  const std::vector<GpioLineLevel> none;
  decoder.Take(GpioChangeEvent{0us, {1, true, true}, none});     // R/W reads
  decoder.Take(GpioChangeEvent{1us, {11, false, false}, none});  // D7 an input
  EXPECT_EQ(LastLetters(), "x1xx xxxxxxxz x");
  decoder.Take(GpioChangeEvent{2us, {2, true, true}, none});  // E high
  decoder.Take(GpioReadEvent{3us, 11, true});
  EXPECT_EQ(LastLetters(), "x11x xxxxxxx1 x");
  EXPECT_TRUE(sink.samples.back().Read);
  decoder.Take(GpioReadEvent{4us, 7, true});  // no line of the module
  decoder.Take(GpioChangeEvent{5us, {2, true, false}, none});
  EXPECT_EQ(LastLetters(), "x10x xxxxxxxz x");
  decoder.Take(GpioChangeEvent{6us, {11, true, false}, none});
  EXPECT_EQ(LastLetters(), "x10x xxxxxxx0 x");
  EXPECT_EQ(sink.samples.size(), 6u);
}

TEST_F(WireDecoderTest, AnotherWiringStartsFromUnknownLinesAndTheSameOneChangesNothing) {
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  decoder.Take(Write(kBase, 0x41));
  decoder.Take(WiringFor(LinkSettings{}, kBase));
  EXPECT_EQ(sink.wirings.size(), 1u) << "the same wiring said again";
  decoder.Take(Write(kControl, lpt::kDataIdle));
  EXPECT_EQ(LastLetters(), "1000 10000010 x") << "the latch is kept";
  decoder.Take(WiringFor(LinkSettings{}, 0x278));
  ASSERT_EQ(sink.wirings.size(), 2u);
  decoder.Take(Write(0x27A, lpt::kDataIdle));
  EXPECT_EQ(LastLetters(), "1000 xxxxxxxx x") << "the new port's latch is not known";
}

}  // namespace
}  // namespace lcdbench
