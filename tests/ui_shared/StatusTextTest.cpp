// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's texts: the port in use and the outcome of a command.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ui/StatusText.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Checks the German texts that PortStatus, CommandStatus and DurationText build against tables of
// expected strings. Each row pairs an input with the exact text and, for the two status functions,
// with whether it is a warning; a parameterised test runs once per row. The longer Details are
// only searched for fragments, so the wording around these may change. Durations occur in the
// command rows as well as in a table of their own, so a new number format has to be entered in
// both.
struct PortCase {
  // Becomes the end of the test's name, as in Ports/PortStatusTest.SaysWhereTheBytesGo/Direct, so
  // it must be unique in its suite and hold only letters, digits or underscores.
  const char* name;
  PortState port;
  const char* text;
  bool warning;
};

// googletest finds this by argument-dependent lookup and prints the row's name on a failure;
// without it the struct would appear as a dump of its bytes.
void PrintTo(const PortCase& c, std::ostream* out) {
  *out << c.name;
}

class PortStatusTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortStatusTest, SaysWhereTheBytesGo) {
  const StatusMessage message = PortStatus(GetParam().port);
  EXPECT_EQ(message.Text, QString::fromUtf8(GetParam().text));
  EXPECT_EQ(message.Warning, GetParam().warning);
  // The details name a base address exactly when OtherLink is false. That includes the NoAccess
  // row, where the port cannot be reached.
  EXPECT_EQ(message.Details.contains(QStringLiteral("Basisadresse")), !GetParam().port.OtherLink);
}

// Addresses are hexadecimal with capital digits and no padding: 0x378, but 0xBC00. With OtherLink
// set only the name is shown, although the I2cExpander row also holds 0x378 and the bidirectional
// flag. Without access one fixed sentence replaces name and address, whichever link it is, and
// only those rows are warnings.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortStatusTest,
    ::testing::Values(PortCase{"Simulated",
                               {"Simulierte Anzeige", true, "", 0x378, false},
                               "Simulierte Anzeige (0x378)",
                               false},
                      PortCase{"PpdevBidirectional",
                               {"ppdev /dev/parport0", true, "", 0x378, true},
                               "ppdev /dev/parport0 (0x378), bidirektional",
                               false},
                      PortCase{"Direct",
                               {"Direkter Portzugriff", true, "", 0x278, false},
                               "Direkter Portzugriff (0x278)",
                               false},
                      PortCase{"FourDigitAddress",
                               {"Direkter Portzugriff", true, "", 0xBC00, false},
                               "Direkter Portzugriff (0xBC00)",
                               false},
                      PortCase{"I2cExpander",
                               {"PCF8574 /dev/i2c-1 (Adresse 0x27)", true, "", 0x378, true, true},
                               "PCF8574 /dev/i2c-1 (Adresse 0x27)",
                               false},
                      PortCase{"LinkWithoutAccess",
                               {"GPIO gpiochip0", false, "", 0x378, false, true},
                               "Kein Portzugriff - nichts gelangt zum Display",
                               true},
                      PortCase{"NoAccess",
                               {"ppdev", false, "/dev/parport0 fehlt.", 0x378, true},
                               "Kein Portzugriff - nichts gelangt zum Display",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortStatusDetails, NameTheRegistersTheModeAndWhyThereIsNoAccess) {
  // 0x27A is the base 0x278 plus 2 and 0x67A the base plus 0x402, so another base here needs other
  // expected numbers below.
  const StatusMessage bidir = PortStatus({"ppdev /dev/parport0", true, "", 0x278, true});
  EXPECT_TRUE(bidir.Details.contains(QStringLiteral("Steuerung 0x27A")))
      << bidir.Details.toStdString();
  EXPECT_TRUE(bidir.Details.contains(QStringLiteral("0x67A")));
  EXPECT_TRUE(bidir.Details.contains(QStringLiteral("Busy-Flag")));
  const StatusMessage fixed = PortStatus({"Simulierte Anzeige", true, "", 0x378, false});
  EXPECT_TRUE(fixed.Details.contains(QStringLiteral("3 ms")));
  // The short text is one fixed sentence when there is no access, so the reason passed in has to
  // reach the reader through the details.
  const StatusMessage none = PortStatus({"", false, "/dev/parport0 fehlt.", 0x378, false});
  EXPECT_TRUE(none.Details.contains(QStringLiteral("/dev/parport0 fehlt.")));
}

struct CommandCase {
  const char* name;
  // In the rows below: the command's name, what was sent (commands, data bytes, interface reset),
  // the time taken, whether the controllers could be read back, and a bit mask of the silent ones.
  CommandOutcome outcome;
  const char* text;
  bool warning;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandStatusTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandStatusTest, SaysWhatWentOutHowLongItTookAndWhoAnswered) {
  const StatusMessage message = CommandStatus(GetParam().outcome);
  EXPECT_EQ(message.Text, QString::fromUtf8(GetParam().text));
  EXPECT_EQ(message.Warning, GetParam().warning);
}

const QString kText = QString::fromUtf8("Text übertragen");

// Commands and data are added up, 8 + 105 = 113, and a single byte takes the singular. In the mask
// bit 0 stands for controller 1, so 0b10 names controller 2 and 0b11 gives the sentence for both.
// The mask counts only with the read-back flag set: without it, a mask of 3 changes neither text
// nor warning.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CommandStatusTest,
    ::testing::Values(
        CommandCase{"FixedDelay",
                    {kText, {8, 105, false}, 4200us, false, 0},
                    "Text übertragen: 113 Bytes in 4,2 ms",
                    false},
        CommandCase{"OneByte",
                    {QStringLiteral("X"), {1, 0, false}, 3ms, false, 0},
                    "X: 1 Byte in 3,0 ms",
                    false},
        CommandCase{"SilenceIsUnknownWithoutReadBack",
                    {kText, {8, 105, false}, 340ms, false, 3},
                    "Text übertragen: 113 Bytes in 340 ms",
                    false},
        CommandCase{"BothAnswer",
                    {kText, {8, 105, false}, 4200us, true, 0},
                    "Beide Controller antworten - Text übertragen: 113 Bytes in 4,2 ms",
                    false},
        CommandCase{"SecondSilent",
                    {kText, {8, 105, false}, 5s, true, 0b10},
                    "Controller 2 antwortet nicht - Text übertragen: 113 Bytes in 5,0 s",
                    true},
        CommandCase{"BothSilent",
                    {kText, {8, 105, false}, 565s, true, 0b11},
                    "Kein Controller antwortet - Text übertragen: 113 Bytes in 565 s",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandStatusDetails, SplitTheBytesAndNameTheControllersAsTheSettingsDo) {
  // The mask 0b01 makes controller 1 silent and leaves controller 2 answering. CharCtrl counts
  // from 0, one lower than the controller's number beside it.
  const StatusMessage message =
      CommandStatus({QString::fromUtf8("Display initialisiert"), {20, 64, true}, 81ms, true, 0b01});
  const std::string details = message.Details.toStdString();
  EXPECT_NE(details.find("20 Befehle und 64 Datenbytes"), std::string::npos) << details;
  EXPECT_NE(details.find("Schnittstellen-Reset"), std::string::npos) << details;
  EXPECT_NE(details.find("Controller 1 (CharCtrl 0): Busy-Flag"), std::string::npos) << details;
  EXPECT_NE(details.find("Controller 2 (CharCtrl 1): antwortet"), std::string::npos) << details;
}

// These rows carry no name, so googletest numbers the tests from 0, and a row inserted in the
// middle renumbers those after it.
struct DurationCase {
  std::chrono::nanoseconds duration;
  const char* text;
};

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, GermanWithAtMostThreeFigures) {
  EXPECT_EQ(DurationText(GetParam().duration), QString::fromUtf8(GetParam().text));
}

// Rounding comes before the choice of decimals and unit. 99.94 ms gives 99,9, but 99.96 ms would
// round to 100,0, which is four figures, and so loses its decimal; 999.6 ms would round to 1000 ms
// and so becomes 1,0 s. Short times stay in ms and long ones in s.
INSTANTIATE_TEST_SUITE_P(
    Durations, DurationTextTest,
    ::testing::Values(DurationCase{0ns, "0,0 ms"}, DurationCase{420us, "0,4 ms"},
                      DurationCase{99940us, "99,9 ms"}, DurationCase{99960us, "100 ms"},
                      DurationCase{999400us, "999 ms"}, DurationCase{999600us, "1,0 s"},
                      DurationCase{12340ms, "12,3 s"}, DurationCase{565s, "565 s"}));

}  // namespace
}  // namespace lcdbench
