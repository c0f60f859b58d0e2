// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <ostream>
#include <vector>

#include "app/Options.h"
#include "bus/gpio/GpioSystem.h"
#include "settings/SettingsLocation.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

// Puts the program's name in front, so a case lists just what a user types after it. The bytes are
// read as UTF-8, the encoding the tests use for their own texts. Each call parses afresh and
// returns its own outcome, which lets a test call it several times within one expression.
OptionsOutcome Parse(const std::vector<const char*>& arguments) {
  QStringList list{QStringLiteral("lcdbench")};
  for (const char* argument : arguments) {
    list.append(QString::fromUtf8(argument));
  }
  return ParseOptions(list);
}

TEST(Options, WithoutArgumentsTheChoiceIsAutoAndNoTrace) {
  const OptionsOutcome outcome = Parse({});
  // An assertion and not an expectation, because the lines below dereference Run, which is empty
  // when the command line was refused. The other tests that look into Run guard it the same way.
  ASSERT_TRUE(outcome.Run);
  EXPECT_EQ(outcome.Run->Port, PortOption::Auto);
  EXPECT_FALSE(outcome.Run->TraceFile);
  EXPECT_TRUE(outcome.Error.isEmpty());
}

// The arguments are kept split as the shell would pass them, so a case can choose between the two
// spellings of a value: {"--port", "sim"} or {"--port=sim"}.
struct PortCase {
  std::vector<const char*> arguments;
  PortOption choice;
};

// The arguments as typed, e.g. "--port sim".
void PrintTo(const PortCase& c, std::ostream* out) {
  // Empty before the first argument and a blank from then on: {"--port", "sim"} prints as --port
  // sim, with no blank at either end.
  const char* separator = "";
  for (const char* argument : c.arguments) {
    *out << separator << argument;
    separator = " ";
  }
}

class PortOptionTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortOptionTest, EveryChoiceIsTaken) {
  const OptionsOutcome outcome = Parse(GetParam().arguments);
  ASSERT_TRUE(outcome.Run) << outcome.Error.toStdString();
  EXPECT_EQ(outcome.Run->Port, GetParam().choice);
}

// Three cases give the value as an argument of its own and one joins it with an equals sign, so
// both spellings are covered once over the four choices.
INSTANTIATE_TEST_SUITE_P(Choices, PortOptionTest,
                         ::testing::Values(PortCase{{"--port", "auto"}, PortOption::Auto},
                                           PortCase{{"--port", "ppdev"}, PortOption::Ppdev},
                                           PortCase{{"--port=direct"}, PortOption::Direct},
                                           PortCase{{"--port", "sim"}, PortOption::Sim}));

// The name becomes the name of the GoogleTest case as well, so it must be unique in the list and
// made of letters, digits and underscores.
struct BadCase {
  const char* name;
  std::vector<const char*> arguments;
  const char* messagePart;
};

void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class BadOptionTest : public ::testing::TestWithParam<BadCase> {};

// What a refused command line must look like: no Run to start from, exit code 2, all text in Error
// and nothing in Output. The hint at the help has to be the last line, on a line of its own,
// whatever the problem was.
TEST_P(BadOptionTest, EndsWithExitCodeTwoAndAMessage) {
  const OptionsOutcome outcome = Parse(GetParam().arguments);
  EXPECT_FALSE(outcome.Run);
  EXPECT_EQ(outcome.ExitCode, 2);
  EXPECT_TRUE(outcome.Error.contains(QString::fromUtf8(GetParam().messagePart)))
      << outcome.Error.toStdString();
  EXPECT_TRUE(outcome.Output.isEmpty());
  EXPECT_TRUE(outcome.Error.endsWith(QStringLiteral("\nHilfe: lcdbench --help\n")))
      << outcome.Error.toStdString();
}

// Some cases pin which text is quoted: --fast=1 is reported as "--fast" without its value, and of
// d5=0,x=1 just the bad entry "x=1" is named. FirstProblemInOrder has several things wrong at once
// and expects the value given to --help in the message, although it stands last on the command
// line. A change to the order of the parser's checks shows up there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptionTest,
    ::testing::Values(
        BadCase{"UnknownPort", {"--port", "lpt1"}, "lpt1"},
        BadCase{"UpperCasePort", {"--port", "SIM"}, "auto, ppdev, direct, sim"},
        // The other links are named too, not only the parallel-port choices.
        BadCase{"UnknownPortNamesTheLinks",
                {"--port", "lpt1"},
                "oder eine Verbindung: i2c:BUS:ADRESSE, gpio:CHIP:..., sim:i2c, sim:gpio4, "
                "sim:gpio8"},
        BadCase{"PortWithoutValue", {"--port"}, "--port braucht einen Wert"},
        BadCase{"TraceWithoutValue", {"--trace"}, "--trace braucht einen Wert"},
        BadCase{"UnknownOption", {"--fast"}, "unbekannte Option \"--fast\""},
        BadCase{"UnknownSingleDashOption", {"-fast"}, "unbekannte Option \"-fast\""},
        BadCase{"UnknownOptionWithValue", {"--fast=1"}, "unbekannte Option \"--fast\""},
        BadCase{"VersionWithValue",
                {"--version=3"},
                "lcdbench: --version nimmt keinen Wert an (\"--version=3\")"},
        BadCase{"FlagWithValueBeforeOthers",
                {"--version=3", "--port", "sim"},
                "--version nimmt keinen Wert an"},
        BadCase{"ValueMissingAfterOthers",
                {"--port", "sim", "--trace"},
                "lcdbench: --trace braucht einen Wert\n"},
        BadCase{
            "FirstProblemInOrder", {"--port", "--fast", "--help=1"}, "--help nimmt keinen Wert an"},
        BadCase{"StrayArgument", {"datei.txt"}, "datei.txt"},
        BadCase{"EmptyTraceFile", {"--trace="}, "--trace"},
        BadCase{"SimFaultOfUnknownLine",
                {"--sim-fault", "d5=0,x=1"},
                "ungültige Fehlerliste für --sim-fault \"x=1\": unbekannter Fehler"},
        BadCase{
            "SimFaultClockOutOfRange", {"--sim-fault", "clock=5khz"}, "zwischen 10 und 2000 khz"},
        BadCase{"SimFaultEmpty", {"--sim-fault="}, "die Fehlerliste ist leer"},
        BadCase{"SimFaultWithoutValue", {"--sim-fault"}, "braucht einen Wert"},
        BadCase{"SettingsWithoutValue", {"--settings"}, "--settings braucht"},
        BadCase{"EmptySettingsFile", {"--settings="}, "--settings braucht"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here "offscreen" is the value of -platform and must not be refused as a stray argument, as
// datei.txt is, nor may -style=fusion count as an unknown option like -fast. The option of the
// program behind them must still be read.
TEST(Options, QtsOwnOptionsAreLeftToTheApplication) {
  const OptionsOutcome outcome =
      Parse({"-platform", "offscreen", "-style=fusion", "--port", "sim"});
  ASSERT_TRUE(outcome.Run) << outcome.Error.toStdString();
  EXPECT_EQ(outcome.Run->Port, PortOption::Sim);
  // Accepted, but not offered: the help stays with the program's own options.
  EXPECT_FALSE(Parse({"--help"}).Output.contains(QStringLiteral("platform")));
}

TEST(Options, TraceTakesAFile) {
  const OptionsOutcome outcome = Parse({"--port", "sim", "--trace", "/tmp/spur.txt"});
  ASSERT_TRUE(outcome.Run);
  ASSERT_TRUE(outcome.Run->TraceFile);
  EXPECT_EQ(*outcome.Run->TraceFile, std::filesystem::path("/tmp/spur.txt"));
}

TEST(Options, SimFaultTakesTheList) {
  const OptionsOutcome outcome = Parse({"--port", "sim", "--sim-fault", "d5=0,e2=none"});
  ASSERT_TRUE(outcome.Run) << outcome.Error.toStdString();
  // The faults are compared in their written form, so this line checks reading and formatting
  // together: the list has to come back exactly as typed, in the same order.
  EXPECT_EQ(FormatSimFaults(outcome.Run->SimFault), "d5=0,e2=none");
  // Run is used here without a guard, which relies on an empty command line being accepted, as the
  // first test asserts.
  EXPECT_FALSE(Parse({}).Run->SimFault.Any());
}

// Help is an answer and not a start: Run stays empty as for an error, and exit code 0 together
// with the text in Output tells the two apart.
TEST(Options, HelpListsTheOptionsAndEndsWell) {
  const OptionsOutcome outcome = Parse({"--help"});
  EXPECT_FALSE(outcome.Run);
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_TRUE(outcome.Output.contains(QStringLiteral("lcdbench"))) << outcome.Output.toStdString();
  for (const char* option : {"--port", "--trace", "--settings", "--sim-fault", "--selftest",
                             "d<N>=d<M>", "clock=<kHz>khz", "--help", "--version"}) {
    EXPECT_TRUE(outcome.Output.contains(QString::fromUtf8(option))) << option;
  }
}

TEST(Options, HelpKeepsEverySyntaxPartOnOneLine) {
  // The help is wrapped to the terminal's width; a syntax part cut in the
  // middle ("on|of" / "f]") cannot be typed as shown.
  const QString help = Parse({"--help"}).Output;
  for (const char* part :
       {"i2c:BUS:ADRESSE", "[:map=NAME]", "[:e2=PIN|none]", "[:backlight=on|off]",
        "[:polarity=high|low]", "[:readback=on|off]", "gpio:CHIP:rs=N:e=N", "[:e2=N]", "[:rw=N]",
        ":d=N,N,N,N", "[,N,N,N,N]", "sim:gpio4"}) {
    // A line break inside a part makes the search fail, since the parts are looked for in the help
    // as it is wrapped and not in a simplified copy.
    EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part << " in\n" << help.toStdString();
  }
  // The help holds this part twice, and the search above would be content with one whole copy. The
  // count fails when either of them is cut.
  EXPECT_EQ(help.count(QStringLiteral("[:readback=on|off]")), 2) << help.toStdString();
}

TEST(Options, SettingsTakesAFile) {
  const OptionsOutcome outcome = Parse({"--settings", "werkstatt.INI"});
  ASSERT_TRUE(outcome.Run) << outcome.Error.toStdString();
  ASSERT_TRUE(outcome.Run->SettingsFile);
  // Paths compare by their text, so a relative name has to be kept as typed and not turned into an
  // absolute one.
  EXPECT_EQ(*outcome.Run->SettingsFile, std::filesystem::path("werkstatt.INI"));
  EXPECT_FALSE(Parse({}).Run->SettingsFile) << "chosen at start when not given";
}

TEST(Options, HelpEndsWithTheSettingsFileInUse) {
  // The expected line is worked out with ChooseSettingsFile for the account the test runs under,
  // so no path is fixed here and the test does not depend on whose home folder it finds.
  const QString usual =
      QStringLiteral("Einstellungsdatei: ") +
      QString::fromStdString(
          ChooseSettingsFile(SystemSettingsPlaces(), std::nullopt).File.string()) +
      u'\n';
  EXPECT_TRUE(Parse({"--help"}).Output.endsWith(usual)) << Parse({"--help"}).Output.toStdString();
  // A file named with --settings replaces the usual one in the last line, so the help must take
  // the other options into account and not stop at --help.
  EXPECT_TRUE(Parse({"--settings", "/tmp/werkstatt.INI", "--help"})
                  .Output.endsWith(QStringLiteral("\nEinstellungsdatei: /tmp/werkstatt.INI\n")));
}

TEST(Options, VersionNamesTheProgramItsHolderAndItsLicence) {
  const OptionsOutcome outcome = Parse({"--version"});
  EXPECT_FALSE(outcome.Run);
  EXPECT_EQ(outcome.ExitCode, 0);
  const QStringList lines = outcome.Output.split(u'\n');
  // Keeps the indexes 0 to 2 used below within the list.
  ASSERT_GE(lines.size(), 3) << outcome.Output.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("lcdbench ") + QString::fromUtf8(kVersion));
  EXPECT_EQ(lines[1], QStringLiteral("Copyright (C) ") + QString::fromUtf8(kReleaseDate).left(4) +
                          QStringLiteral(" die Entwickler von lcdbench"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Lizenz GPLv3+: GNU GPL Version 3 oder neuer")))
      << lines[2].toStdString();
  EXPECT_TRUE(outcome.Output.endsWith(u'\n'));
}

// The one place the version and the release date are set: the newest entry
// of debian/changelog.
TEST(Options, VersionAndDateComeFromTheNewestChangelogEntry) {
  // Read from the source folder fixed at build time, so that folder must still be there when the
  // test runs.
  QFile changelog(QStringLiteral(LCDBENCH_SOURCE_DIR "/debian/changelog"));
  ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(changelog.readAll());
  // Without the multiline option the caret matches at the very start of the text alone, so this
  // can be no other entry than the topmost one. The group takes what stands between the
  // parentheses as the version.
  const QRegularExpressionMatch heading =
      QRegularExpression(QStringLiteral("^lcdbench \\(([^)]+)\\) ")).match(text);
  ASSERT_TRUE(heading.hasMatch());
  EXPECT_EQ(QString::fromUtf8(kVersion), heading.captured(1));
  // The search stops at the first trailer line, which belongs to the topmost entry. The two blanks
  // after the closing angle bracket are part of the changelog format and must stay in the pattern.
  const QRegularExpressionMatch trailer =
      QRegularExpression(QStringLiteral("\n -- [^\n]*>  (\\w{3}, \\d{1,2} \\w{3} \\d{4})"))
          .match(text);
  ASSERT_TRUE(trailer.hasMatch());
  // Dropping five characters removes the weekday, its comma and the blank, so "Mon, 5 Jan 2026"
  // leaves "5 Jan 2026". The C locale reads the English month names whatever language the system
  // is set to.
  const QDate date = QLocale::c().toDate(trailer.captured(1).mid(5), QStringLiteral("d MMM yyyy"));
  ASSERT_TRUE(date.isValid()) << trailer.captured(1).toStdString();
  EXPECT_EQ(QString::fromUtf8(kReleaseDate), date.toString(Qt::ISODate));
}

// The flag says whether the GPIO link is built in. Without it the help adds the remark but still
// shows the gpio syntax.
TEST(Options, ThePortHelpSaysWhenTheGpioLinkIsMissing) {
  const QString missing = QStringLiteral("ohne libgpiod 1.x gebaut");
  EXPECT_TRUE(PortOptionHelp(false).contains(missing));
  EXPECT_FALSE(PortOptionHelp(true).contains(missing));
  EXPECT_TRUE(PortOptionHelp(false).contains(QStringLiteral("gpio:CHIP:")));
  // The help of this very program says what it was built with.
  const bool built = MakeLibgpiodSystem() != nullptr;
  // The help is wrapped, so the remark may run over a line end. simplified() turns each run of
  // white space into one blank, which makes the remark findable wherever it was broken.
  EXPECT_EQ(Parse({"--help"}).Output.simplified().contains(missing), !built);
}

}  // namespace
}  // namespace lcdbench
