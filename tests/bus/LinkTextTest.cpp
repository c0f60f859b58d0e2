// SPDX-License-Identifier: GPL-3.0-or-later
// The --port text of the links: what each form gives, what is refused and
// why, and that the written form reads back to the same settings.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bus/LinkText.h"

namespace lcdbench {

// Lets GoogleTest print a LinkError in failure messages. It stands outside the unnamed namespace
// because argument-dependent lookup searches the namespace of LinkError and would not find it
// inside. The problem is an enum and is printed as its number.
void PrintTo(const LinkError& error, std::ostream* out) {
  *out << "problem " << static_cast<int>(error.What) << " \"" << error.Text << "\"";
}

namespace {

// Sets each I2C option once and checks that it lands in its own field. The pin P7 is stored as the
// plain number 7, and polarity=low as BacklightActiveLow.
TEST(LinkText, I2cWithEveryOption) {
  const LinkParse parse =
      ParseLinkText("i2c:/dev/i2c-3:0x3F:map=e4-rs6:e2=P7:backlight=off:polarity=low:readback=off");
  ASSERT_TRUE(parse.Settings) << testing::PrintToString(parse.Error);
  // Bound only after the ASSERT, since Settings is empty when the text was refused.
  const LinkSettings& s = *parse.Settings;
  EXPECT_EQ(s.Kind, LinkKind::I2c);
  EXPECT_FALSE(s.Simulated);
  EXPECT_EQ(s.I2c.Adapter, "/dev/i2c-3");
  EXPECT_EQ(s.I2c.Address, 0x3F);
  EXPECT_EQ(s.I2c.Wiring.Map.Name, "e4-rs6");
  EXPECT_EQ(s.I2c.Wiring.SecondEnable, 7);
  EXPECT_FALSE(s.I2c.Wiring.BacklightOn);
  EXPECT_TRUE(s.I2c.Wiring.BacklightActiveLow);
  EXPECT_FALSE(s.I2c.ReadBack);
}

TEST(LinkText, I2cDefaultsToTheCommonMapWithBusyFlag) {
  // An address without 0x is read as decimal: 39 = 2 * 16 + 7 = 0x27.
  const LinkParse parse = ParseLinkText("i2c:/dev/i2c-1:39");
  ASSERT_TRUE(parse.Settings) << testing::PrintToString(parse.Error);
  EXPECT_EQ(parse.Settings->I2c.Address, 0x27);
  EXPECT_EQ(parse.Settings->I2c.Wiring.Map.Name, "standard");
  EXPECT_EQ(parse.Settings->I2c.Wiring.SecondEnable, kNoPin);
  EXPECT_TRUE(parse.Settings->I2c.ReadBack);
}

TEST(LinkText, GpioLinesAndWidth) {
  // The data lines keep the order in which they are typed and are not sorted, because the position
  // in the list tells which data line is meant.
  const LinkParse parse = ParseLinkText("gpio:gpiochip0:rs=25:e=24:e2=23:rw=22:d=4,17,27,5");
  ASSERT_TRUE(parse.Settings) << testing::PrintToString(parse.Error);
  const GpioLinkSettings& g = parse.Settings->Gpio;
  EXPECT_EQ(parse.Settings->Kind, LinkKind::Gpio);
  EXPECT_EQ(g.Chip, "gpiochip0");
  EXPECT_EQ(g.Rs, 25);
  EXPECT_EQ(g.E, 24);
  EXPECT_EQ(g.SecondEnable, 23);
  EXPECT_EQ(g.Rw, 22);
  EXPECT_EQ(g.Data, (std::vector<int>{4, 17, 27, 5}));
}

TEST(LinkText, SimulatedLinks) {
  const LinkParse i2c = ParseLinkText("sim:i2c");
  ASSERT_TRUE(i2c.Settings);
  EXPECT_TRUE(i2c.Settings->Simulated);
  // The second controller's enable on the backlight pin of the common map.
  EXPECT_EQ(i2c.Settings->I2c.Wiring.SecondEnable, 3);
  // An explicit e2=none overrides the simulated default, pin 3, checked above.
  EXPECT_EQ(ParseLinkText("sim:i2c:e2=none").Settings->I2c.Wiring.SecondEnable, kNoPin);
  EXPECT_EQ(ParseLinkText("sim:gpio4").Settings->Gpio.Data.size(), 4u);
  EXPECT_EQ(ParseLinkText("sim:gpio8").Settings->Gpio.Data.size(), 8u);
}

// One refused text with the expected problem. The name becomes part of the test name, so it must
// be unique and consist of letters, digits or underscores. The part is empty where no single piece
// of the text is to blame, as with a missing address.
struct BadCase {
  const char* name;
  const char* text;
  LinkProblem what;
  const char* part;  // the part of the text that does not fit
};

class BadLinkText : public testing::TestWithParam<BadCase> {};

// A refusal must leave Settings empty and name both the reason and the piece of text at fault.
TEST_P(BadLinkText, IsRefusedWithItsReason) {
  const LinkParse parse = ParseLinkText(GetParam().text);
  EXPECT_FALSE(parse.Settings);
  EXPECT_EQ(parse.Error.What, GetParam().what) << testing::PrintToString(parse.Error);
  EXPECT_EQ(parse.Error.Text, GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLinkText,
    testing::Values(
        BadCase{"UnknownKind", "spi:/dev/spidev0.0", LinkProblem::UnknownKind, "spi"},
        BadCase{"NoAddress", "i2c:/dev/i2c-1", LinkProblem::I2cNeedsBusAndAddress, ""},
        BadCase{"NoBus", "i2c::0x27", LinkProblem::I2cNeedsBusAndAddress, ""},
        BadCase{"NotAnExpanderAddress", "i2c:/dev/i2c-1:0x50", LinkProblem::NotAnExpanderAddress,
                "0x50"},
        BadCase{"UnknownMap", "i2c:/dev/i2c-1:0x27:map=x", LinkProblem::UnknownPinMap, "x"},
        BadCase{"SecondEnableOnUsedPin", "i2c:/dev/i2c-1:0x27:e2=P2",
                LinkProblem::SecondEnableNotFree, ""},
        BadCase{"SecondEnableOutOfRange", "i2c:/dev/i2c-1:0x27:e2=P8",
                LinkProblem::ExpanderPinOutOfRange, "P8"},
        BadCase{"UnknownOption", "i2c:/dev/i2c-1:0x27:speed=fast", LinkProblem::UnknownOption,
                "speed=fast"},
        BadCase{"NoChip", "gpio:", LinkProblem::GpioNeedsChip, ""},
        BadCase{"DataLineNotANumber", "gpio:gpiochip0:d=1,x,3,4", LinkProblem::DataLineNotANumber,
                "1,x,3,4"},
        BadCase{"FiveDataLines", "gpio:gpiochip0:d=1,2,3,4,5", LinkProblem::DataLineCount,
                "1,2,3,4,5"},
        BadCase{"BadLine", "gpio:gpiochip0:rs=x", LinkProblem::UnknownOption, "rs=x"},
        BadCase{"LineTwice", "gpio:gpiochip0:rs=2:e=3:d=2,4,5,6", LinkProblem::GpioLineTwice, ""},
        BadCase{"UnknownSimulation", "sim:spi", LinkProblem::UnknownSimulation, "spi"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The comparison is by text, so each sample must already be in the form that FormatLinkText
// writes, with all options spelled out in its order. A shorter text such as i2c:/dev/i2c-1:39
// parses too, but would come back longer and with 0x27.
TEST(LinkText, WrittenFormReadsBack) {
  for (const char* text :
       {"i2c:/dev/i2c-1:0x27:map=rs4-e6:e2=none:backlight=on:polarity=high:readback=on",
        "i2c:/dev/i2c-2:0x38:map=standard:e2=P3:backlight=off:polarity=low:readback=off",
        "gpio:gpiochip1:rs=7:e=8:rw=9:d=1,2,3,4,5,6,10,11:readback=off", "sim:gpio4",
        "sim:gpio8"}) {
    const LinkParse parse = ParseLinkText(text);
    ASSERT_TRUE(parse.Settings) << text << ": " << testing::PrintToString(parse.Error);
    EXPECT_EQ(FormatLinkText(*parse.Settings), text);
  }
}

}  // namespace
}  // namespace lcdbench
