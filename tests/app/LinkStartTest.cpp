// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port as the start makes it: which backend each --port
// choice gets, the warnings worded from it, and the trace in front.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <fstream>
#include <ostream>
#include <string>

#include "app/Startup.h"
#include "link/LinkInUse.h"
#include "link/TraceFile.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkText.h"

namespace lcdbench {
namespace {

// A backend that starts or not, as the test says.
class FakeBackend final : public PortIo {
 public:
  // The failure is handed over in either case; Failure() reports it just for a backend that has
  // not started.
  FakeBackend(bool started, AccessFailure failure)
      : started_(started), failure_(std::move(failure)) {}
  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    lastPort = port;
    lastValue = value;
  }
  std::uint8_t PortReadByte(std::uint16_t) override { return 0x5A; }
  bool PortDriverStarted() const override { return started_; }
  // Empty once the backend has started, which lets the openers pass the same failure whether it is
  // meant to work or not.
  std::optional<AccessFailure> Failure() const override {
    return started_ ? std::nullopt : std::optional<AccessFailure>(failure_);
  }
  std::uint16_t lastPort = 0;
  std::uint8_t lastValue = 0;

 private:
  bool started_;
  AccessFailure failure_;
};

// A device node that exists but may not be opened. The case AutoNamesWhyPpdevFailed expects this
// path and the wording for EACCES in its warning.
AccessFailure PpdevRefused() {
  AccessFailure failure;
  failure.Of = AccessFailure::Backend::Ppdev;
  failure.What = AccessFailure::Step::Open;
  failure.Errno = EACCES;
  failure.Path = "/dev/parport7";
  return failure;
}

// The address is fixed to 0x278 to match the base used by PortFactoryTest, whose expected warning
// names that address and the ioperm call.
AccessFailure DirectRefused() {
  AccessFailure failure;
  failure.Of = AccessFailure::Backend::Direct;
  failure.What = AccessFailure::Step::Refused;
  failure.Errno = EPERM;
  failure.Address = 0x278;
  failure.Call = "ioperm";
  return failure;
}

// Stands in for the system's port openers, decides by two flags whether they work, and logs each
// attempt in order. The lambdas from Backends() capture this, so the object must outlive the link
// built from them and must not be moved meanwhile. They read the flags at the moment of opening,
// so a test can change the outcome between two attempts.
struct Openers {
  bool ppdevWorks = false;
  bool directWorks = false;
  std::vector<std::string> opened;  // "ppdev@0378", ...

  LinkSystems Backends() {
    LinkSystems backends;
    backends.OpenPpdev = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      // std::to_string writes decimal, so base 0x278 is logged as "ppdev@632".
      opened.push_back("ppdev@" + std::to_string(base));
      return std::make_unique<FakeBackend>(ppdevWorks, PpdevRefused());
    };
    backends.OpenDirect = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      opened.push_back("direct@" + std::to_string(base));
      return std::make_unique<FakeBackend>(directWorks, DirectRefused());
    };
    return backends;
  }
};

// One start with a given --port choice: which backends work, which openers must be called, and
// what the user is told.
struct ChoiceCase {
  const char* name;
  PortOption choice;
  bool ppdevWorks;
  bool directWorks;
  std::vector<std::string> opened;
  bool simulated;
  const char* warningPart;  // "" for no warning
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class PortFactoryTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  FakeClock clock;
};

// Starts a link at 0x278, checks it from the openers' log to the warning, and finally asks it to
// try the real port again.
TEST_P(PortFactoryTest, MakesTheBackendOfTheChoice) {
  const ChoiceCase& c = GetParam();
  Openers openers{c.ppdevWorks, c.directWorks, {}};
  LinkInUse access(LinkStart{{}, c.choice, 0x278}, openers.Backends(), clock);
  // Compared before the retry at the end, which may call the opener again and add to the log.
  EXPECT_EQ(openers.opened, c.opened);
  EXPECT_EQ(access.Module() != nullptr, c.simulated);
  EXPECT_EQ(access.Describe().Simulated, c.simulated);
  if (access.Module() != nullptr) {
    EXPECT_EQ(access.Module()->BaseAddress(), 0x278);
    // The bytes reach the module.
    access.Display().PutCommand(0x0C, 0);
    EXPECT_TRUE(access.Module()->Controller(0).DisplayOn());
  }
  // StandInReason carries why the real port was given up, so the warning can name the cause as
  // well as the simulation.
  const QString warning = StartWarningText(access.Describe(), access.StandInReason());
  if (*c.warningPart == '\0') {
    EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
  } else {
    EXPECT_TRUE(warning.contains(QString::fromUtf8(c.warningPart))) << warning.toStdString();
  }
  // Only a start that fell back to the simulated module tries the real
  // port again later.
  const bool fellBack = c.choice == PortOption::Auto && c.simulated;
  EXPECT_EQ(access.StandInReason().has_value(), fellBack);
  // From here on ppdev would open. The retry must still return false for a link that did not fall
  // back, including one whose explicitly chosen backend failed.
  openers.ppdevWorks = true;
  EXPECT_EQ(access.RetryRealPort(), fellBack);
}

// In both fallback cases direct access would work, yet the log holds just "ppdev@632": auto never
// turns to direct I/O by itself. An explicitly chosen ppdev or direct that fails does not fall
// back to the simulation either, and sim calls no opener at all.
INSTANTIATE_TEST_SUITE_P(
    Choices, PortFactoryTest,
    ::testing::Values(
        ChoiceCase{
            "AutoTakesAWorkingPpdev", PortOption::Auto, true, true, {"ppdev@632"}, false, ""},
        ChoiceCase{"AutoFallsBackToTheSimulationVisibly",
                   PortOption::Auto,
                   false,
                   true,
                   {"ppdev@632"},
                   true,
                   "nur mit der simulierten Anzeige"},
        ChoiceCase{"AutoNamesWhyPpdevFailed",
                   PortOption::Auto,
                   false,
                   true,
                   {"ppdev@632"},
                   true,
                   "/dev/parport7 darf nicht geöffnet werden (keine Berechtigung)."},
        ChoiceCase{"PpdevFailingReachesNothing",
                   PortOption::Ppdev,
                   false,
                   true,
                   {"ppdev@632"},
                   false,
                   "nichts gelangt zum Display"},
        ChoiceCase{"PpdevWorking", PortOption::Ppdev, true, false, {"ppdev@632"}, false, ""},
        ChoiceCase{
            "DirectOnlyWhenAsked", PortOption::Direct, true, true, {"direct@632"}, false, ""},
        ChoiceCase{"DirectFailingNamesItsReason",
                   PortOption::Direct,
                   false,
                   false,
                   {"direct@632"},
                   false,
                   "Direkter Portzugriff auf 0x278 verweigert (ioperm: keine Berechtigung)."},
        ChoiceCase{"SimOpensNoDeviceAndWarnsOfNothing", PortOption::Sim, true, true, {}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The match is exact: "Sim" with a capital and the empty text both give no option.
TEST(PortOptionName, OnlyTheFourNamesInLowerCase) {
  EXPECT_EQ(ParsePortOption("auto"), PortOption::Auto);
  EXPECT_EQ(ParsePortOption("ppdev"), PortOption::Ppdev);
  EXPECT_EQ(ParsePortOption("direct"), PortOption::Direct);
  EXPECT_EQ(ParsePortOption("sim"), PortOption::Sim);
  EXPECT_EQ(ParsePortOption("Sim"), std::nullopt);
  EXPECT_EQ(ParsePortOption(""), std::nullopt);
}

TEST(LinkStartTrace, EveryAccessGoesThroughTheTraceToTheBackend) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("spur.txt")).toStdString();
  FakeClock clock;
  Openers openers{true, false, {}};
  // Declared outside the block so that the line read is still there after the link is gone.
  std::string text;
  {
    std::error_code error;
    // TraceFile::Open runs while the arguments are evaluated, so error is already set when it is
    // checked on the next line.
    LinkInUse access(LinkStart{{}, PortOption::Ppdev, 0x378}, openers.Backends(), clock,
                     TraceFile::Open(file, clock, error));
    ASSERT_FALSE(error);
    access.Display().PutCommand(0x01, 0);
    // Ends the command so that its trace lines are in the file, which is read while the link is
    // still open.
    access.EndCommand();
    std::ifstream in(file);
    // The first line is enough: the data byte, 01 for "clear display", is written before its
    // strobes.
    std::getline(in, text);
  }
  EXPECT_NE(text.find("W 0378 01"), std::string::npos) << text;
}

TEST(LinkStartTrace, AFileThatCannotBeWrittenIsAnError) {
  QTemporaryDir dir;
  // The directory "fehlt" is never created, so the file in it cannot be created either.
  const std::filesystem::path file =
      std::filesystem::path(dir.path().toStdString()) / "fehlt" / "spur.txt";
  FakeClock clock;
  std::error_code error;
  EXPECT_EQ(TraceFile::Open(file, clock, error), nullptr);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(LinkStartBackends, AMissingOpenerGivesAPortWithoutAccess) {
  FakeClock clock;
  // LinkSystems{} holds empty functions. Choosing direct must then give a link that reaches
  // nothing and says so, not a call through an empty std::function.
  const LinkInUse access(LinkStart{{}, PortOption::Direct, 0x378}, LinkSystems{}, clock);
  EXPECT_FALSE(access.Reaches());
  EXPECT_FALSE(StartWarningText(access.Describe()).isEmpty());
}

// One settings file, or none, and the port address that must be read from it.
struct AddressCase {
  const char* name;
  const char* settings;  // nullptr: no file
  std::uint16_t address;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsPortAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SettingsPortAddressTest, ReadsTheAddressTheMainWindowWillUse) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  if (GetParam().settings != nullptr) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the address is read.
    std::ofstream(file, std::ios::binary) << GetParam().settings;
  }
  EXPECT_EQ(SettingsPortAddress(file), GetParam().address);
}

// Without a file the default 0x378 applies. A leading $ marks hexadecimal; without it the number
// is decimal, so 956 = 3*256 + 11*16 + 12 is 0x3BC. Section and key are found in lower case too.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsPortAddressTest,
                         ::testing::Values(AddressCase{"NoFile", nullptr, 0x378},
                                           AddressCase{"Hex", "[COMMON]\nLPTADDRESS=$278\n", 0x278},
                                           AddressCase{"DecimalInLowerCase",
                                                       "[common]\nlptaddress=956\n", 0x3BC}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
