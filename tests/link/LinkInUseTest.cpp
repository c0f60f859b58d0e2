// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of the link in use: what it says the link is, switching as
// a transaction (the old link stays when the new one does not reach its
// device; the same lines are released first), the simulated module behind
// each link, and one trace for every link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bus/Hd44780Instructions.h"
#include "bus/LinkText.h"
#include "link/LinkInUse.h"
#include "link/TraceFile.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

// Each test builds a LinkInUse from a LinkStart, a set of LinkSystems that stands for the
// hardware, and a fake clock, then changes the link and compares what it says with what the fakes
// recorded. SwitchTo returns an outcome and, in Tried, the link that was attempted. Describe,
// Settings, Module and Display must then agree on which link is in use. The fakes are declared
// before the link, so they outlive it, and their logs are cleared just before the step under test
// so that the counts belong to that step.
LinkSettings Parsed(const char* text) {
  const LinkParse parse = ParseLinkText(text);
  EXPECT_TRUE(parse.Settings) << text;
  // A text that does not parse is recorded as a failure, and the test goes on with default
  // settings, which mean the parallel port.
  return parse.Settings.value_or(LinkSettings{});
}

struct DescriptionCase {
  const char* name;
  const char* port;  // a --port link, or "sim" for the parallel port
  LinkKind kind;
  int dataLines;
  bool readWrite;
  ReadBackSwitch setting;
  SignalPin readWritePin;
  SignalPin db7;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const DescriptionCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkDescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(LinkDescriptionTest, SaysWhatTheLinkIsAndWhereItsWiresGo) {
  const DescriptionCase& c = GetParam();
  FakeClock clock;
  // The parallel port has its own start and does not go through ParseLinkText. The std::string
  // makes this a comparison of text; two const char pointers would compare addresses.
  const LinkStart start = std::string(c.port) == "sim" ? SimStart() : StartOn(Parsed(c.port));
  LinkInUse link(start, NoHardware(), clock);
  const LinkDescription d = link.Describe();
  EXPECT_EQ(d.Kind, c.kind);
  EXPECT_TRUE(d.Simulated);
  EXPECT_TRUE(d.Reaches());
  EXPECT_NE(link.Module(), nullptr);
  EXPECT_EQ(d.DataLines, c.dataLines);
  EXPECT_EQ(d.ReadWriteWired, c.readWrite);
  EXPECT_EQ(d.ReadBackSetting, c.setting);
  EXPECT_EQ(d.Pins.ReadWrite, c.readWritePin);
  EXPECT_EQ(d.Pins.Data[7], c.db7);
  // Only D0 is checked, as the sample for the four low lines.
  if (c.dataLines == 4) {
    EXPECT_FALSE(d.Pins.Data[0].Wired()) << "D0-D3 are not wired on a 4-bit link";
  }
}

// The second expander map moves R/W from P1 to P5 and DB7 from P7 to P3, so a description with
// fixed pins would fail here. The last number of a pin is 5 for R/W and 14 for DB7 on both the
// port and the expander, and -1 on GPIO lines.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkDescriptionTest,
    testing::Values(
        DescriptionCase{"ParallelPort", "sim", LinkKind::ParallelPort, 8, true,
                        ReadBackSwitch::PortBidirectional, SignalPin{PinPlace::ParallelPort, 16, 5},
                        SignalPin{PinPlace::ParallelPort, 9, 14}},
        DescriptionCase{"I2cStandardMap", "sim:i2c", LinkKind::I2c, 4, true,
                        ReadBackSwitch::LinkReadBack, SignalPin{PinPlace::Expander, 1, 5},
                        SignalPin{PinPlace::Expander, 7, 14}},
        DescriptionCase{"I2cOtherMap", "sim:i2c:map=rs4-e6:e2=P7", LinkKind::I2c, 4, true,
                        ReadBackSwitch::LinkReadBack, SignalPin{PinPlace::Expander, 5, 5},
                        SignalPin{PinPlace::Expander, 3, 14}},
        DescriptionCase{"Gpio8", "sim:gpio8", LinkKind::Gpio, 8, true, ReadBackSwitch::LinkReadBack,
                        SignalPin{PinPlace::GpioLine, 1, -1},
                        SignalPin{PinPlace::GpioLine, 11, -1}}),
    [](const testing::TestParamInfo<DescriptionCase>& info) {
      // The name becomes part of the test's name, so it must be unique in the table and use only
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

class LinkSwitchTest : public testing::Test {
 protected:
  LinkSwitchTest() {
    // The parallel port is the recording port; i2c-dev is the fake bus.
    systems = SystemsOnI2c(i2c, SystemsOnPort(port));
  }
  FakeClock clock;
  RecordingPortIo port;
  FakeI2cBus bus;
  // Bound to the bus above, which must therefore be declared first. Tests set errors and read the
  // log through the bus, while the link sees only this system.
  FakeI2cSystem i2c{bus};
  LinkSystems systems;
};

// "Verbindung einstellen..." with an expander that may not be opened: the
// parallel port stays in use, and the failure says why.
TEST_F(LinkSwitchTest, ALinkThatCannotBeOpenedLeavesTheOldOneInUse) {
  LinkInUse link(PpdevStart(), systems, clock);
  // Set after the link has started on the parallel port, so it is the switch that meets the error.
  bus.OpenError = EACCES;
  const LinkSwitch outcome = link.SwitchTo(Parsed("i2c:/dev/i2c-1:0x27"));
  EXPECT_EQ(outcome.What, LinkSwitch::Outcome::Kept);
  EXPECT_EQ(outcome.Tried.Kind, LinkKind::I2c);
  ASSERT_TRUE(outcome.Tried.Failure);
  EXPECT_EQ(outcome.Tried.Failure->Errno, EACCES);
  EXPECT_EQ(outcome.Tried.Failure->Path, "/dev/i2c-1");
  EXPECT_EQ(link.Describe().Kind, LinkKind::ParallelPort);
  EXPECT_EQ(link.Settings().Kind, LinkKind::ParallelPort);
  // Drops what starting up and the failed switch wrote, so that the four accesses below belong to
  // the one command.
  port.Clear();
  link.Display().PutCommand(0x01, 0);
  EXPECT_EQ(port.Accesses.size(), 4u) << "the bytes still go to the parallel port";
  EXPECT_EQ(bus.OpenFds, 0) << "nothing of the failed link stays open";
}

TEST_F(LinkSwitchTest, ALinkThatReachesItsDeviceReplacesTheOld) {
  LinkInUse link(PpdevStart(), systems, clock);
  const LinkSwitch outcome = link.SwitchTo(Parsed("i2c:/dev/i2c-1:0x27"));
  EXPECT_EQ(outcome.What, LinkSwitch::Outcome::Switched);
  EXPECT_EQ(link.Describe().Kind, LinkKind::I2c);
  EXPECT_EQ(link.Settings().I2c.Adapter, "/dev/i2c-1");
  port.Clear();
  bus.Log.clear();
  link.Display().PutCommand(0x01, 0);
  EXPECT_TRUE(port.Accesses.empty());
  EXPECT_EQ(bus.Log.size(), 1u) << "one transaction of four expander bytes";
  // Back to the parallel port: the bus keeps its settings, the expander is
  // released.
  link.ApplyPortSettings({0x278, false});
  // Default settings mean the parallel port. The base 0x278 comes from ApplyPortSettings, which
  // was called while the expander was still in use and takes effect here.
  EXPECT_EQ(link.SwitchTo(LinkSettings{}).What, LinkSwitch::Outcome::Switched);
  EXPECT_EQ(bus.OpenFds, 0);
  EXPECT_EQ(link.Describe().PortBase, 0x278);
  port.Clear();
  link.Display().PutCommand(0x01, 0);
  EXPECT_EQ(port.Accesses.front(), RecordedAccess::W(0x278, 0x01));
}

TEST_F(LinkSwitchTest, TheLinkInUseAgainIsNoSwitch) {
  LinkInUse link(StartOn(Parsed("i2c:/dev/i2c-1:0x27")), systems, clock);
  bus.Log.clear();
  // The text is parsed a second time, so the two settings are equal by value and not the same
  // object.
  EXPECT_EQ(link.SwitchTo(Parsed("i2c:/dev/i2c-1:0x27")).What, LinkSwitch::Outcome::Unchanged);
  EXPECT_TRUE(bus.Log.empty()) << "nothing closed or opened";
}

// GPIO lines are requested by one holder at a time: the very same lines
// chosen again (another option changed) must be released first.
TEST(GpioLinkSwitch, TheSameLinesChosenAgainAreReleasedFirst) {
  FakeClock clock;
  SimulatedModule module(clock);
  LinkSettings first = Parsed("gpio:gpiochip0:rs=0:rw=1:e=2:e2=3:d=8,9,10,11");
  // The simulated chip joins the lines named in these settings to the module. The second link uses
  // the same lines, so this wiring fits it too.
  SimulatedGpioChip chip(module, first.Gpio);
  LinkInUse link(StartOn(first), SystemsOnGpio(chip), clock);
  ASSERT_TRUE(link.Reaches());
  LinkSettings again = first;
  // Makes the settings differ while the lines stay the same; with equal settings the switch would
  // end as Unchanged and release nothing.
  again.Gpio.ReadBack = false;
  const LinkSwitch outcome = link.SwitchTo(again);
  EXPECT_EQ(outcome.What, LinkSwitch::Outcome::Switched)
      << (outcome.Tried.Failure ? outcome.Tried.Failure->Errno : 0);
  EXPECT_TRUE(link.Reaches());
  EXPECT_FALSE(link.Settings().Gpio.ReadBack);
  // The new link has to set up the 4-bit interface before the controller can take the next command
  // as two nibbles.
  link.Display().InitialiseInterface(0x28);
  link.Display().SendCommand(hd44780::kDisplayControl | hd44780::kDisplayOn, 0);
  // Display on/off takes an HD44780 some tens of microseconds, so one millisecond is ample before
  // the controller is asked.
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(module.Controller(0).DisplayOn()) << "the new link drives the lines";
}

// A chip without one of the lines asked for.
class ChipWithoutLine final : public GpioSystem {
 public:
  // Keeps a reference, so the wrapped chip must outlive this one.
  ChipWithoutLine(GpioSystem& chip, int missing) : chip_(chip), missing_(missing) {}
  int OpenChip(const std::string& name) override { return chip_.OpenChip(name); }
  int RequestOutput(int line, int value) override {
    // Refuses with a negative errno and does not pass the request on. Everything else is
    // forwarded, so the wrapped chip still knows which lines are held.
    return line == missing_ ? -EINVAL : chip_.RequestOutput(line, value);
  }
  int SetDirection(int line, bool output, int value) override {
    return chip_.SetDirection(line, output, value);
  }
  int SetValue(int line, int value) override { return chip_.SetValue(line, value); }
  int GetValue(int line) override { return chip_.GetValue(line); }
  void CloseChip() override { chip_.CloseChip(); }

 private:
  GpioSystem& chip_;
  int missing_;
};

// The same lines, and the new link fails: the old one is opened again and
// stays in use.
TEST(GpioLinkSwitch, WhenTheNewLinkFailsTheOldOneIsOpenedAgain) {
  FakeClock clock;
  SimulatedModule module(clock);
  const LinkSettings first = Parsed("gpio:gpiochip0:rs=0:rw=1:e=2:d=8,9,10,11");
  SimulatedGpioChip simulated(module, first.Gpio);
  ChipWithoutLine chip(simulated, 12);
  LinkInUse link(StartOn(first), SystemsOnGpio(chip), clock);
  LinkSettings other = first;
  other.Gpio.Data = {8, 9, 10, 12};
  // Makes sure the case is the intended one: without a shared device the old link need not be
  // closed, and nothing would show that it is opened again.
  ASSERT_TRUE(TakeTheSameDevice(first, other));
  const LinkSwitch outcome = link.SwitchTo(other);
  EXPECT_EQ(outcome.What, LinkSwitch::Outcome::Kept);
  ASSERT_TRUE(outcome.Tried.Failure);
  EXPECT_EQ(outcome.Tried.Failure->Line, 12);
  EXPECT_EQ(link.Settings().Gpio.Data, first.Gpio.Data) << "the old link is the one in use";
  EXPECT_TRUE(link.Reaches()) << "and it has its lines again";
}

TEST(SimulatedLinkSwitch, EachSimulatedLinkHasItsModuleAndTheFaultsGoWithThem) {
  FakeClock clock;
  LinkInUse link(SimStart(), NoHardware(), clock);
  SimFaults faults;
  faults.EnableMissing[1] = true;
  EXPECT_TRUE(link.SetSimFaults(faults));
  // Holding the shared pointer keeps the first module alive across the switch. It also makes the
  // comparison below sound, since a freed module's address could be used again for the second.
  const std::shared_ptr<SimulatedModule> first = link.Module();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(link.SwitchTo(Parsed("sim:i2c")).What, LinkSwitch::Outcome::Switched);
  const std::shared_ptr<SimulatedModule> second = link.Module();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->Faults().EnableMissing[1]) << "--sim-fault holds for the new module";
  // The old module lives on for whatever still shows it.
  EXPECT_FALSE(first->Controller(0).DisplayOn());
}

TEST(SimulatedLinkSwitch, ARealLinkHasNoModule) {
  FakeClock clock;
  FakeI2cBus bus;
  FakeI2cSystem i2c(bus);
  LinkInUse link(StartOn(Parsed("sim:i2c")), SystemsOnI2c(i2c), clock);
  ASSERT_NE(link.Module(), nullptr);
  ASSERT_EQ(link.SwitchTo(Parsed("i2c:/dev/i2c-1:0x27")).What, LinkSwitch::Outcome::Switched);
  EXPECT_EQ(link.Module(), nullptr);
  EXPECT_FALSE(link.Describe().Simulated);
}

TEST(AutoPortLink, TheSimulationStandsInVisiblyAndTheRealPortIsTriedAgain) {
  FakeClock clock;
  RecordingPortIo port;
  // The port refuses to start, which under PortOption::Auto brings in the simulation. The first
  // retry meets the same refusal and must return false; the second comes after the port is allowed
  // to start.
  port.Started = false;
  LinkInUse link(LinkStart{{}, PortOption::Auto, 0x378}, SystemsOnPort(port), clock);
  EXPECT_TRUE(link.StandInReason().has_value());
  EXPECT_NE(link.Module(), nullptr);
  EXPECT_TRUE(link.Reaches()) << "the simulated module is reached";
  EXPECT_FALSE(link.RetryRealPort());
  port.Started = true;
  EXPECT_TRUE(link.RetryRealPort());
  EXPECT_EQ(link.Module(), nullptr);
  EXPECT_FALSE(link.StandInReason());
  port.Clear();
  link.Display().PutCommand(0x01, 0);
  EXPECT_EQ(port.Accesses.size(), 4u);
}

// One trace for the whole run: the lines of every link in use, in order.
TEST(LinkTrace, FollowsEverySwitch) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                     ("lcdbench-link-trace-" + std::to_string(::getpid()) + ".txt");
  FakeClock clock;
  {
    std::error_code error;
    // The inner block destroys the link, and with it the trace it was given, before the file is
    // read.
    LinkInUse link(SimStart(), NoHardware(), clock, TraceFile::Open(path, clock, error));
    link.Display().PutCommand(0x01, 0);
    ASSERT_EQ(link.SwitchTo(Parsed("sim:i2c")).What, LinkSwitch::Outcome::Switched);
    link.Display().PutCommand(0x01, 0);
    ASSERT_EQ(link.SwitchTo(Parsed("sim:gpio4")).What, LinkSwitch::Outcome::Switched);
    link.Display().PutCommand(0x01, 0);
    link.EndCommand();
    EXPECT_FALSE(link.TraceLoss());
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Removed before the assertions, so a failing test leaves no file behind; the text is shown in
  // the message instead.
  std::filesystem::remove(path);
  const std::string trace = text.str();
  const std::size_t port = trace.find(" W 0378 01\n");
  // Command 0x01 as two nibbles on the standard map, with the data in bits 7-4 and E in bit 2:
  // high nibble 0 gives 04 then 00, low nibble 1 gives 14 then 10.
  const std::size_t i2c = trace.find(" I2C W 27 04 00 14 10\n");
  const std::size_t gpio = trace.find(" GPIO W 11=");
  // These checks come before the comparisons because npos is the largest value: a missing I2C line
  // would otherwise pass as coming after the port's.
  ASSERT_NE(port, std::string::npos) << trace;
  ASSERT_NE(i2c, std::string::npos) << trace;
  ASSERT_NE(gpio, std::string::npos) << trace;
  EXPECT_LT(port, i2c);
  EXPECT_LT(i2c, gpio);
}

TEST(LinkPinMaps, TheExpanderInUseIsSearchedWhereItIs) {
  FakeClock clock;
  LinkInUse link(StartOn(Parsed("sim:i2c")), NoHardware(), clock);
  // The search is given the settings of the link in use. Afterwards the link must still reach its
  // device and have its map unchanged.
  const PinMapSearch search = link.DetectPinMap(link.Settings(), 0x28);
  ASSERT_TRUE(search.Map);
  EXPECT_EQ(search.Map->Name, "standard");
  EXPECT_TRUE(link.Reaches());
  EXPECT_EQ(link.Settings().I2c.Wiring.Map.Name, "standard");
}

TEST(LinkPinMaps, ALinkWithoutPinMapsHasNoneToSearch) {
  FakeClock clock;
  FakeI2cBus bus;
  bus.OpenError = ENOENT;
  FakeI2cSystem i2c(bus);
  LinkInUse link(SimStart(), SystemsOnI2c(i2c), clock);
  // The settings searched are not those of the link in use, so the adapter has to be opened for
  // the search. The ENOENT set above comes back in Failure, and no map is given.
  const PinMapSearch search = link.DetectPinMap(Parsed("i2c:/dev/i2c-7:0x27"), 0x28);
  EXPECT_FALSE(search.Map);
  ASSERT_TRUE(search.Failure);
  EXPECT_EQ(search.Failure->Errno, ENOENT);
  EXPECT_EQ(link.Describe().Kind, LinkKind::ParallelPort) << "the link in use stays";
}

}  // namespace
}  // namespace lcdbench
