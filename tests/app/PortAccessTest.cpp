// SPDX-License-Identifier: GPL-3.0-or-later
// The one factory of port backends: which backend each --port choice gets,
// the warnings, and the trace in front.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>

#include "app/PortAccess.h"
#include "app/Startup.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/TracingPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

// A backend that starts or not, as the test says.
class FakeBackend final : public PortIo {
 public:
  // The failure is always handed over, even for a backend that starts. Failure() gives it out just
  // when started is false, so the two answers of the backend cannot contradict each other.
  FakeBackend(bool started, AccessFailure failure)
      : started_(started), failure_(std::move(failure)) {}
  // Keeps the last write alone; an earlier one is overwritten.
  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    lastPort = port;
    lastValue = value;
  }
  std::uint8_t PortReadByte(std::uint16_t) override { return 0x5A; }
  bool PortDriverStarted() const override { return started_; }
  std::optional<AccessFailure> Failure() const override {
    // Naming the optional type in the second branch gives both branches of the conditional a
    // common type; a bare AccessFailure beside std::nullopt would not compile.
    return started_ ? std::nullopt : std::optional<AccessFailure>(failure_);
  }
  std::uint16_t lastPort = 0;
  std::uint8_t lastValue = 0;

 private:
  bool started_;
  AccessFailure failure_;
};

// The path and the error number come back in the warning that the case AutoNamesWhyPpdevFailed
// expects, so a change here needs the same change there.
AccessFailure PpdevRefused() {
  AccessFailure failure;
  failure.Of = AccessFailure::Backend::Ppdev;
  failure.What = AccessFailure::Step::Open;
  failure.Errno = EACCES;
  failure.Path = "/dev/parport7";
  return failure;
}

// The address and the call are both part of the sentence DirectFailingNamesItsReason looks for:
// 0x278 and ioperm. EPERM has to read there as "keine Berechtigung", the same words that EACCES
// gives for ppdev.
AccessFailure DirectRefused() {
  AccessFailure failure;
  failure.Of = AccessFailure::Backend::Direct;
  failure.What = AccessFailure::Step::Refused;
  failure.Errno = EPERM;
  failure.Address = 0x278;
  failure.Call = "ioperm";
  return failure;
}

// Makes the openers and writes down each call to them. The functions from Backends() hold a
// pointer to this object, so it must stay in place and outlive the PortAccess that uses them; the
// tests declare it first for that reason.
struct Openers {
  bool ppdevWorks = false;
  bool directWorks = false;
  std::vector<std::string> opened;  // "ppdev@0378", ...

  PortBackends Backends() {
    PortBackends backends;
    backends.OpenPpdev = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      // std::to_string writes decimal, so a call with base 0x278 is noted as "ppdev@632", the form
      // the cases below use.
      opened.push_back("ppdev@" + std::to_string(base));
      // An opener that fails still returns a backend. The refusal is told by PortDriverStarted()
      // and Failure(), not by a null pointer.
      return std::make_unique<FakeBackend>(ppdevWorks, PpdevRefused());
    };
    backends.OpenDirect = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      opened.push_back("direct@" + std::to_string(base));
      return std::make_unique<FakeBackend>(directWorks, DirectRefused());
    };
    return backends;
  }
};

// The list opened holds every opener call in order, so a case fails on an attempt too many as well
// as on a missing one.
struct ChoiceCase {
  const char* name;
  PortOption choice;
  bool ppdevWorks;
  bool directWorks;
  std::vector<std::string> opened;
  bool simulated;
  const char* warningPart;  // "" for no warning
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class PortFactoryTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  FakeClock clock;
};

// Runs each case at base 0x278 and compares the openers called, the module, the warning and the
// connection handed on to the rest of the program.
TEST_P(PortFactoryTest, MakesTheBackendOfTheChoice) {
  const ChoiceCase& c = GetParam();
  Openers openers{c.ppdevWorks, c.directWorks, {}};
  PortAccess access(c.choice, 0x278, clock, openers.Backends());
  EXPECT_EQ(openers.opened, c.opened);
  EXPECT_EQ(access.Module() != nullptr, c.simulated);
  if (access.Module() != nullptr) {
    // The bytes reach the simulated module (through the bus times kept).
    access.Port().PortWriteByte(0x278, 0x5A);
    EXPECT_EQ(access.Module()->DataLatch(), 0x5A);
    EXPECT_EQ(access.Module()->BaseAddress(), 0x278);
  }
  if (*c.warningPart == '\0') {
    EXPECT_TRUE(access.Warning().isEmpty()) << access.Warning().toStdString();
  } else {
    EXPECT_TRUE(access.Warning().contains(QString::fromUtf8(c.warningPart)))
        << access.Warning().toStdString();
  }
  const PortConnection connection = access.Connection();
  // Addresses are compared, not contents: the connection must lead to the very port and module the
  // access owns, not to second ones.
  EXPECT_EQ(connection.Port, &access.Port());
  EXPECT_EQ(connection.Module, access.Module());
  EXPECT_EQ(connection.Warning, access.Warning());
  // No trace file is given in these cases.
  EXPECT_EQ(connection.Trace, nullptr);
  // Only a start that fell back to the simulated module tries the real
  // port again later.
  const bool fellBack = c.choice == PortOption::Auto && c.simulated;
  EXPECT_EQ(static_cast<bool>(connection.TryRealPort), fellBack);
  EXPECT_EQ(access.CanTryRealPort(), fellBack);
}

// The cases where auto falls back have a direct backend that would work, and still expect just
// "ppdev@632" as opened: auto must not reach for direct access by itself. A failing ppdev or
// direct that was asked for by name gets a warning and no simulated module.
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

// Case matters, and anything unknown, the empty text included, gives no value rather than a
// default.
TEST(PortOptionName, OnlyTheFourNamesInLowerCase) {
  EXPECT_EQ(ParsePortOption("auto"), PortOption::Auto);
  EXPECT_EQ(ParsePortOption("ppdev"), PortOption::Ppdev);
  EXPECT_EQ(ParsePortOption("direct"), PortOption::Direct);
  EXPECT_EQ(ParsePortOption("sim"), PortOption::Sim);
  EXPECT_EQ(ParsePortOption("Sim"), std::nullopt);
  EXPECT_EQ(ParsePortOption(""), std::nullopt);
}

TEST(PortAccessTrace, EveryAccessGoesThroughTheTraceToTheBackend) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("spur.txt")).toStdString();
  FakeClock clock;
  Openers openers{true, false, {}};
  std::string text;
  {
    PortAccess access(PortOption::Ppdev, 0x378, clock, openers.Backends(), file);
    ASSERT_NE(access.Trace(), nullptr);
    EXPECT_EQ(access.Connection().Trace, access.Trace());
    access.Port().PortWriteByte(0x37A, 0x0B);
    // The file is read while the trace still has it open, so what is buffered must be written out
    // first.
    access.Trace()->Flush();
    std::ifstream in(file);
    // Takes the first line alone, so the access must be noted there, with no heading before it.
    std::getline(in, text);
  }
  // Checks a part of the line: W for the write, the port in four hex digits and the value in two.
  // What else the line holds is left open.
  EXPECT_NE(text.find("W 037A 0B"), std::string::npos) << text;
}

TEST(PortAccessTrace, AFileThatCannotBeWrittenIsAnError) {
  QTemporaryDir dir;
  // The folder "fehlt" is not created, so the file cannot be opened. The constructor must throw
  // even for sim, which opens no device.
  const std::filesystem::path file =
      std::filesystem::path(dir.path().toStdString()) / "fehlt" / "spur.txt";
  FakeClock clock;
  Openers openers;
  EXPECT_THROW(PortAccess(PortOption::Sim, 0x378, clock, openers.Backends(), file),
               PortAccessError);
}

// With an opener left empty, Port() must still be usable: it reports that it has not started, and
// a warning is given.
TEST(PortAccessBackends, AMissingOpenerGivesAPortWithoutAccess) {
  FakeClock clock;
  const PortAccess access(PortOption::Direct, 0x378, clock, PortBackends{});
  EXPECT_FALSE(access.Port().PortDriverStarted());
  EXPECT_FALSE(access.Warning().isEmpty());
}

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
  // A null pointer leaves the file out altogether, which is a different case from an empty file.
  if (GetParam().settings != nullptr) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the address is read.
    std::ofstream(file, std::ios::binary) << GetParam().settings;
  }
  EXPECT_EQ(SettingsPortAddress(file), GetParam().address);
}

// Without a file the address is 0x378. A dollar sign marks hex, so $278 is 0x278, while 956
// without it is decimal: 3 * 256 + 11 * 16 + 12, or 0x3BC. Section and key are found in lower case
// too.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsPortAddressTest,
                         ::testing::Values(AddressCase{"NoFile", nullptr, 0x378},
                                           AddressCase{"Hex", "[COMMON]\nLPTADDRESS=$278\n", 0x278},
                                           AddressCase{"DecimalInLowerCase",
                                                       "[common]\nlptaddress=956\n", 0x3BC}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever backend stands behind it, a fast PC keeps the controllers' bus
// times: here the simulated module, whose accesses cost nothing.
TEST(PortAccessTiming, EveryBackendGetsTheBusTimesKept) {
  FakeClock clock;
  clock.Step = std::chrono::nanoseconds(5);
  Openers openers;
  PortAccess access(PortOption::Sim, 0x378, clock, openers.Backends());
  ASSERT_NE(access.Module(), nullptr);
  // Switched on before the first bus access, so the initialisation is checked along with the
  // commands and data.
  access.Module()->CheckBusTiming();
  DisplayBus bus(access.Port(), clock);
  bus.SetLoopsPerMs(1000);
  bus.Apply({.LptBidir = true});
  bus.InitialiseInterface(0x38);
  // Commands and text go to both controllers in turn, so the times must hold for each of them.
  for (std::uint8_t c : {0, 1}) {
    bus.SendCommand(0x01, c);
    bus.SendCommand(0x80, c);
    for (char ch : std::string("Zeit")) {
      bus.SendData(static_cast<std::uint8_t>(ch), c);
    }
  }
  EXPECT_EQ(access.Module()->Violations().Total(), 0);
  // No violations would also be counted if nothing arrived. The third character of "Zeit" at index
  // 2 of the second controller shows that the bytes got there, in order and from the start of its
  // memory.
  EXPECT_EQ(access.Module()->Controller(1).Ddram()[2], 'i');
}

}  // namespace
}  // namespace lcdbench
