// SPDX-License-Identifier: GPL-3.0-or-later
// The link's keys in [COMMON]: a file without them is a parallel-port file,
// each kind reads with its defaults, a bad value falls back to the parallel
// port naming the key and why, and a save reads back.
#include <gtest/gtest.h>

#include <string>

#include "bus/LinkText.h"
#include "settings/LinkSettingsFile.h"
#include "settings/Settings.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using lcdbench::testing::ReadBytes;
using lcdbench::testing::TempFolder;
using lcdbench::testing::WriteBytes;

// The bad key, for a failure message.
std::string BadKeyOf(const LinkSettingsRead& read) {
  // Problem is empty after a good read, so it is tested before its members are used. A bad address
  // reads as "I2CADDRESS=abc".
  return read.Problem ? read.Problem->Key + "=" + read.Problem->Value : std::string("none");
}

// Gives each test a folder of its own and a Read step that writes a settings file around the given
// lines and loads it again, so the tests go through real files.
class LinkSettingsFile : public ::testing::Test {
 protected:
  LinkSettingsRead Read(const std::string& common) {
    // The lines land between LPTADDRESS and the next header, so the last one must bring its own
    // CRLF; without it the header would become part of that line.
    WriteBytes(file, "[COMMON]\r\nLPTADDRESS=888\r\n" + common + "[UserdefChars]\r\n");
    return LoadLinkSettings(file);
  }
  TempFolder folder;
  // Members are initialised in the order they are declared, so folder must stay above file.
  std::filesystem::path file = folder / "lcdbench.INI";
};

TEST_F(LinkSettingsFile, WithoutLinkKeyIsAParallelPortFile) {
  // The third text has an I2CADDRESS that would be refused for an I2C link. With LINK=lpt it is no
  // problem, since the keys of another kind are not judged.
  for (const std::string common : {"", "LINK=LPT\r\n", "LINK=lpt\r\nI2CADDRESS=999\r\n"}) {
    const LinkSettingsRead read = Read(common);
    EXPECT_EQ(read.Settings.Kind, LinkKind::ParallelPort) << common;
    EXPECT_FALSE(read.Problem) << common << BadKeyOf(read);
  }
  // A file that does not exist reads like one without a LINK key.
  EXPECT_EQ(LoadLinkSettings(folder / "missing.INI").Settings.Kind, LinkKind::ParallelPort);
}

TEST_F(LinkSettingsFile, I2cKeysWithTheirDefaults) {
  // LINK alone is enough for this kind, in any letter case tried here; the checks below fix the
  // defaults of the keys left out.
  const LinkSettingsRead plain = Read("LINK=i2c\r\n");
  ASSERT_EQ(plain.Settings.Kind, LinkKind::I2c) << BadKeyOf(plain);
  EXPECT_EQ(plain.Settings.I2c.Adapter, "/dev/i2c-1");
  EXPECT_EQ(plain.Settings.I2c.Address, 0x27);
  EXPECT_EQ(plain.Settings.I2c.Wiring.Map.Name, "standard");
  EXPECT_TRUE(plain.Settings.I2c.ReadBack);

  // Adapter, address, pin map and read-back differ from the defaults checked above, so a key that
  // is ignored shows. The address also uses the $ form of hex.
  const LinkSettingsRead full = Read(
      "LINK=I2C\r\nI2CBUS=/dev/i2c-7\r\nI2CADDRESS=$3A\r\nI2CPINMAP=rs4-e6\r\n"
      "I2CENABLE2=7\r\nI2CBACKLIGHT=0\r\nI2CBACKLIGHTLOW=1\r\nI2CREADBACK=0\r\n");
  ASSERT_EQ(full.Settings.Kind, LinkKind::I2c) << BadKeyOf(full);
  EXPECT_EQ(full.Settings.I2c.Adapter, "/dev/i2c-7");
  EXPECT_EQ(full.Settings.I2c.Address, 0x3A);
  EXPECT_EQ(full.Settings.I2c.Wiring.Map.Name, "rs4-e6");
  EXPECT_EQ(full.Settings.I2c.Wiring.SecondEnable, 7);
  EXPECT_FALSE(full.Settings.I2c.Wiring.BacklightOn);
  EXPECT_TRUE(full.Settings.I2c.Wiring.BacklightActiveLow);
  EXPECT_FALSE(full.Settings.I2c.ReadBack);
}

TEST_F(LinkSettingsFile, GpioKeys) {
  // GPIOE2=-1 is taken as it stands and is not reported as a bad line number.
  const LinkSettingsRead read = Read(
      "LINK=GPIO\r\nGPIOCHIP=gpiochip2\r\nGPIORS=25\r\nGPIOE=24\r\nGPIOE2=-1\r\n"
      "GPIORW=23\r\nGPIODATA=4,17,27,22\r\nGPIOREADBACK=0\r\n");
  ASSERT_EQ(read.Settings.Kind, LinkKind::Gpio) << BadKeyOf(read);
  const GpioLinkSettings& gpio = read.Settings.Gpio;
  EXPECT_EQ(gpio.Chip, "gpiochip2");
  EXPECT_EQ(gpio.Rs, 25);
  EXPECT_EQ(gpio.E, 24);
  EXPECT_EQ(gpio.SecondEnable, -1);
  EXPECT_EQ(gpio.Rw, 23);
  // The order of the lines is kept as written: 22 stays last and is not sorted in front of 27.
  EXPECT_EQ(gpio.Data, (std::vector<int>{4, 17, 27, 22}));
  EXPECT_FALSE(gpio.ReadBack);
}

struct BadCase {
  const char* name;
  // Goes into the [COMMON] section through Read, so each line needs its CRLF.
  const char* common;
  const char* key;
  // The text as it stands in the file, before any conversion; empty for a key that is missing.
  const char* value;
  LinkKeyReason why;
  // Compared when why is BadOption; the other cases leave the default, which is then not looked
  // at.
  LinkProblem option = LinkProblem::UnknownOption;  // for BadOption
};

// LinkSettingsFile already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class BadLinkKey : public LinkSettingsFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadLinkKey, FallsBackToTheParallelPortNamingTheKey) {
  const LinkSettingsRead read = Read(GetParam().common);
  const BadCase& tc = GetParam();
  EXPECT_EQ(read.Settings.Kind, LinkKind::ParallelPort);
  // Stops the test here if no problem was reported, because the next lines reach into it.
  ASSERT_TRUE(read.Problem);
  EXPECT_EQ(read.Problem->Key, tc.key);
  EXPECT_EQ(read.Problem->Value, tc.value);
  EXPECT_EQ(read.Problem->Why, tc.why);
  if (tc.why == LinkKeyReason::BadOption) {
    EXPECT_EQ(read.Problem->Option.What, tc.option);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLinkKey,
    ::testing::Values(
        BadCase{"UnknownKind", "LINK=SPI\r\n", "LINK", "SPI", LinkKeyReason::UnknownKind},
        BadCase{"EmptyBus", "LINK=I2C\r\nI2CBUS=\r\n", "I2CBUS", "", LinkKeyReason::NoDevice},
        BadCase{"NoExpanderAddress", "LINK=I2C\r\nI2CADDRESS=0x50\r\n", "I2CADDRESS", "0x50",
                LinkKeyReason::NotAnExpanderAddress},
        BadCase{"AddressNotANumber", "LINK=I2C\r\nI2CADDRESS=abc\r\n", "I2CADDRESS", "abc",
                LinkKeyReason::NotAnExpanderAddress},
        BadCase{"UnknownMap", "LINK=I2C\r\nI2CPINMAP=weird\r\n", "I2CPINMAP", "weird",
                LinkKeyReason::BadOption, LinkProblem::UnknownPinMap},
        BadCase{"EnableOnUsedPin", "LINK=I2C\r\nI2CENABLE2=2\r\n", "I2CENABLE2", "2",
                LinkKeyReason::BadOption, LinkProblem::SecondEnableNotFree},
        BadCase{"BadFlag", "LINK=I2C\r\nI2CREADBACK=ja\r\n", "I2CREADBACK", "ja",
                LinkKeyReason::NotABoolean},
        BadCase{"EmptyChip", "LINK=GPIO\r\nGPIOCHIP=\r\n", "GPIOCHIP", "", LinkKeyReason::NoChip},
        BadCase{"GpioWithoutData", "LINK=GPIO\r\nGPIORS=1\r\nGPIOE=2\r\n", "GPIODATA", "",
                LinkKeyReason::Missing},
        BadCase{"GpioThreeDataLines", "LINK=GPIO\r\nGPIORS=1\r\nGPIOE=2\r\nGPIODATA=3,4,5\r\n",
                "GPIODATA", "3,4,5", LinkKeyReason::BadOption, LinkProblem::DataLineCount},
        BadCase{"GpioBadLine", "LINK=GPIO\r\nGPIORS=x\r\nGPIOE=2\r\nGPIODATA=3,4,5,6\r\n", "GPIORS",
                "x", LinkKeyReason::NotANumber},
        BadCase{"GpioLineOutOfRange", "LINK=GPIO\r\nGPIORS=1\r\nGPIOE=5000\r\nGPIODATA=3,4,5,6\r\n",
                "GPIOE", "5000", LinkKeyReason::BadOption, LinkProblem::LineNotANumber},
        BadCase{"GpioDataNotNumbers", "LINK=GPIO\r\nGPIORS=1\r\nGPIOE=2\r\nGPIODATA=3,x,5,6\r\n",
                "GPIODATA", "3,x,5,6", LinkKeyReason::BadOption, LinkProblem::DataLineNotANumber},
        BadCase{"GpioLineTwice", "LINK=GPIO\r\nGPIORS=3\r\nGPIOE=2\r\nGPIODATA=3,4,5,6\r\n",
                "GPIODATA", "3,4,5,6", LinkKeyReason::BadOption, LinkProblem::GpioLineTwice}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(LinkSettingsFile, SaveReadsBackAndKeepsTheRest) {
  // The file starts with a comment, a key that is not the link's and a display type, so that the
  // save has something to keep.
  WriteBytes(file, "; mine\r\n[COMMON]\r\nLPTADDRESS=632\r\n[Mein Display]\r\nTxtResX=20\r\n");
  LinkSettings i2c;
  i2c.Kind = LinkKind::I2c;
  i2c.I2c.Adapter = "/dev/i2c-4";
  i2c.I2c.Address = 0x3F;
  i2c.I2c.Wiring.SecondEnable = 3;
  i2c.I2c.ReadBack = false;
  SaveLinkSettings(file, i2c);
  const LinkSettingsRead read = LoadLinkSettings(file);
  ASSERT_EQ(read.Settings.Kind, LinkKind::I2c) << BadKeyOf(read);
  // The text form compares the settings in one step instead of field by field.
  EXPECT_EQ(FormatLinkText(read.Settings), FormatLinkText(i2c));
  const std::string bytes = ReadBytes(file);
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the file still begins with these lines.
  EXPECT_EQ(bytes.rfind("; mine\r\n[COMMON]\r\nLPTADDRESS=632\r\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("[Mein Display]\r\nTxtResX=20\r\n"), std::string::npos) << bytes;

  LinkSettings gpio;
  gpio.Kind = LinkKind::Gpio;
  gpio.Gpio.Data = {1, 2, 3, 4, 5, 6, 7, 8};
  gpio.Gpio.Rs = 20;
  gpio.Gpio.E = 21;
  // This save goes over a file that already holds the I2C link, so it also shows that a change of
  // kind takes effect.
  SaveLinkSettings(file, gpio);
  EXPECT_EQ(FormatLinkText(LoadLinkSettings(file).Settings), FormatLinkText(gpio));
}

}  // namespace
}  // namespace lcdbench
