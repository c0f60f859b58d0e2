// SPDX-License-Identifier: GPL-3.0-or-later
// The --vcd file's own format, read back without any tool: the header (one
// wire per line the link wires, under "lcd", the time scale), the values at
// the start, every change at a time that rises, the levels at a strobe, the
// comment where a run of identical polls is left out, a switch of the link,
// and the time the recording stands at when a command ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bus/TraceEvents.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/TracingPortIo.h"
#include "link/LinkInUse.h"
#include "link/LinkWiring.h"
#include "link/VcdFile.h"
#include "link/VcdText.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"
#include "tests/fixtures/VcdReader.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

std::filesystem::path TempFile() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::path(::testing::TempDir()) /
         ("lcdbench-vcd-" + std::to_string(::getpid()) + "-" + name + ".vcd");
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// The data lines' byte at `time`, or -1 where one of them is not 0 or 1.
int DataAt(const VcdRead& read, std::int64_t time, int first = 0, int count = 8) {
  int value = 0;
  for (int bit = 0; bit < count; ++bit) {
    const char level = read.ValueAt("D" + std::to_string(first + bit), time);
    if (level != '0' && level != '1') {
      return -1;
    }
    value |= (level == '1' ? 1 : 0) << bit;
  }
  return value;
}

// The times at which `wire` went from the other level to `value` ('0' or
// '1'): edges, not the first level after an unknown start.
std::vector<std::int64_t> EdgesTo(const VcdRead& read, const std::string& wire, char value) {
  const char other = value == '1' ? '0' : '1';
  std::vector<std::int64_t> times;
  char before = 'x';
  for (const VcdChange& change : read.Changes) {
    if (change.Wire != wire) {
      continue;
    }
    if (change.Value == value && before == other) {
      times.push_back(change.Time);
    }
    before = change.Value;
  }
  return times;
}

class VcdFileTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path); }

  std::unique_ptr<VcdFile> Open() {
    std::error_code error;
    std::unique_ptr<VcdFile> file = VcdFile::Open(path, clock, clock.Now(), error);
    EXPECT_NE(file, nullptr) << error.message();
    return file;
  }
  VcdRead Read() const { return ReadVcd(FileText(path)); }

  FakeClock clock;
  std::filesystem::path path = TempFile();
};

struct HeaderCase {
  const char* name;
  LinkSettings link;
  const char* wires;
  const char* comment;
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
  *out << c.name;
}

LinkSettings Parsed(LinkKind kind) {
  LinkSettings settings;
  settings.Kind = kind;
  return settings;
}

class VcdHeaderTest : public VcdFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(VcdHeaderTest, DeclaresOneWireForEveryLineTheLinkWires) {
  {
    std::unique_ptr<VcdFile> file = Open();
    TraceHub hub(clock);
    hub.Attach(*file);
    hub.Take(WiringFor(GetParam().link, 0x378));
    hub.Detach(*file);
  }
  const VcdRead read = Read();
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  EXPECT_EQ(read.Timescale, "100 ns");
  EXPECT_EQ(Joined(read.Scopes), "module lcd");
  EXPECT_EQ(Joined(read.Wires), GetParam().wires);
  ASSERT_EQ(read.HeaderComments.size(), 1u);
  EXPECT_EQ(read.HeaderComments[0],
            std::string("lcdbench: die Leitungen des Displays, ") + GetParam().comment);
  // Every wire starts unknown, at time 0, and nothing has changed since.
  ASSERT_EQ(read.Changes.size(), read.Wires.size());
  for (const VcdChange& change : read.Changes) {
    EXPECT_EQ(change.Time, 0);
    EXPECT_EQ(change.Value, 'x') << change.Wire;
  }
}

LinkSettings GpioWithoutReadWrite() {
  LinkSettings settings = Parsed(LinkKind::Gpio);
  settings.Gpio.Rw = kNoPin;
  return settings;
}

INSTANTIATE_TEST_SUITE_P(
    EveryLink, VcdHeaderTest,
    ::testing::Values(HeaderCase{"ParallelPort", LinkSettings{},
                                 "RS RW E1 E2 D0 D1 D2 D3 D4 D5 D6 D7",
                                 "Druckerschnittstelle an 0x378"},
                      HeaderCase{"ExpanderWithBacklight", Parsed(LinkKind::I2c),
                                 "RS RW E1 D4 D5 D6 D7 BL", "I2C-Expander an 0x27"},
                      HeaderCase{"ExpanderWithTwoEnables", SimulatedI2cLink(),
                                 "RS RW E1 E2 D4 D5 D6 D7", "I2C-Expander an 0x27"},
                      HeaderCase{"GpioWithoutReadWrite", GpioWithoutReadWrite(),
                                 "RS E1 D4 D5 D6 D7", "GPIO-Leitungen"},
                      HeaderCase{"GpioEightLines", SimulatedGpioLink(true),
                                 "RS RW E1 E2 D0 D1 D2 D3 D4 D5 D6 D7", "GPIO-Leitungen"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(VcdFileTest, AStrobeShowsItsByteAndRegisterWhileEIsHigh) {
  {
    LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock, nullptr, Open());
    link.Display().PutCommand(0x38, 0);
    link.Display().PutData('K', 1);
    link.EndCommand();
  }
  const VcdRead read = Read();
  ASSERT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  const std::vector<std::int64_t> rises1 = EdgesTo(read, "E1", '1');
  const std::vector<std::int64_t> falls1 = EdgesTo(read, "E1", '0');
  ASSERT_EQ(rises1.size(), 1u);
  ASSERT_EQ(falls1.size(), 1u);
  EXPECT_LT(rises1[0], falls1[0]);
  EXPECT_EQ(DataAt(read, rises1[0]), 0x38);
  EXPECT_EQ(read.ValueAt("RS", rises1[0]), '0') << "the instruction register";
  EXPECT_EQ(read.ValueAt("RW", rises1[0]), '0');
  EXPECT_EQ(read.ValueAt("E2", rises1[0]), '0');
  const std::vector<std::int64_t> rises2 = EdgesTo(read, "E2", '1');
  ASSERT_EQ(rises2.size(), 1u);
  EXPECT_EQ(DataAt(read, rises2[0]), 'K');
  EXPECT_EQ(read.ValueAt("RS", rises2[0]), '1') << "the data register";
  EXPECT_EQ(read.ValueAt("E1", rises2[0]), '0');
  // The recording stands at the command's end, after the last change.
  ASSERT_FALSE(read.Times.empty());
  EXPECT_GT(read.Times.back(), read.Changes.back().Time);
}

TEST_F(VcdFileTest, TimesRiseAlsoWhereTheClockStandsStill) {
  clock.Step = 0ns;  // every access at the same moment
  {
    LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock, nullptr, Open());
    for (std::uint8_t value : {0x38, 0x0C, 0x06}) {
      link.Display().PutCommand(value, 0);
    }
    link.EndCommand();
  }
  const VcdRead read = Read();
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  // No pulse is lost: each rises and falls at a time of its own.
  const std::vector<std::int64_t> rises = EdgesTo(read, "E1", '1');
  const std::vector<std::int64_t> falls = EdgesTo(read, "E1", '0');
  ASSERT_EQ(rises.size(), 3u);
  ASSERT_EQ(falls.size(), 3u);
  std::vector<int> bytes;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LT(rises[i], falls[i]);
    bytes.push_back(DataAt(read, rises[i]));
  }
  EXPECT_EQ(bytes, (std::vector<int>{0x38, 0x0C, 0x06}));
}

TEST_F(VcdFileTest, TimesAreThoseOfTheTraceClockInStepsOf100Ns) {
  clock.Step = 0ns;
  std::unique_ptr<VcdFile> file;
  {
    std::error_code error;
    file = VcdFile::Open(path, clock, 1000us, error);
  }
  TraceHub hub(clock);
  hub.Attach(*file);
  hub.Take(WiringFor(LinkSettings{}, 0x378));
  hub.Take(PortAccessEvent{1000us + 5000ns, false, 0x37A, 0x0B});   // E1 low
  hub.Take(PortAccessEvent{1000us + 12345ns, false, 0x37A, 0x0A});  // E1 high
  hub.Take(PortAccessEvent{1000us + 23456ns, false, 0x37A, 0x0B});
  hub.Detach(*file);
  file.reset();
  const VcdRead read = Read();
  EXPECT_EQ(EdgesTo(read, "E1", '1'), std::vector<std::int64_t>{123});
  EXPECT_EQ(EdgesTo(read, "E1", '0'), std::vector<std::int64_t>{234});
}

TEST_F(VcdFileTest, AModuleThatNeverAnswersLeavesOutTheMiddleOfTheRunAndSaysSo) {
  clock.Step = 1us;
  RecordingPortIo inner;
  inner.DefaultRead = 0x80;  // the busy flag never clears
  {
    std::unique_ptr<VcdFile> file = Open();
    TraceHub hub(clock);
    hub.Attach(*file);
    hub.Take(WiringFor(LinkSettings{}, 0x378));
    TracingPortIo traced(inner, hub);
    DisplayBus bus(traced, clock);
    bus.Apply({.LptBidir = true});
    bus.SendCommand(0x01, 0);
    hub.CommandEnded();
    hub.Detach(*file);
  }
  const std::string text = FileText(path);
  EXPECT_LT(text.size(), 3000u) << "of some million polls";
  const VcdRead read = ReadVcd(text);
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  ASSERT_EQ(read.Comments.size(), 1u);
  const std::string& comment = read.Comments[0].second;
  EXPECT_NE(comment.find(" weitere gleiche Abfragen in "), std::string::npos) << comment;
  EXPECT_NE(comment.find(" us ausgelassen"), std::string::npos) << comment;
  // The time jumps where the middle is left out: the last poll and the
  // command's byte stand some 5 s after the start.
  const std::size_t before = read.Comments[0].first;
  ASSERT_LT(before, read.Changes.size());
  EXPECT_GT(read.Changes[before].Time - read.Changes[before - 1].Time, 4'000'000 * 10);
  // Three polls before the comment, the run's last after it, then the
  // instruction: five rises of E1 in all.
  EXPECT_EQ(EdgesTo(read, "E1", '1').size(), 5u);
  EXPECT_EQ(DataAt(read, EdgesTo(read, "E1", '1').back()), 0x01);
  // While polling, the module drives the busy flag.
  EXPECT_EQ(read.ValueAt("D7", EdgesTo(read, "E1", '0').front() - 1), '1');
}

TEST_F(VcdFileTest, AnotherLinkIsSaidAndItsMissingLinesAreReleased) {
  {
    LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock, nullptr, Open());
    link.Display().PutCommand(0x38, 0);
    ASSERT_EQ(link.SwitchTo(SimulatedGpioLink(false)).What, LinkSwitch::Outcome::Switched);
    link.Display().PutCommand(0x28, 0);
    link.EndCommand();
  }
  const VcdRead read = Read();
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  ASSERT_EQ(read.Comments.size(), 1u);
  EXPECT_EQ(read.Comments[0].second, "andere Verbindung ab hier: GPIO-Leitungen");
  const std::int64_t last = read.Changes.back().Time;
  for (const char* wire : {"D0", "D1", "D2", "D3"}) {
    EXPECT_EQ(read.ValueAt(wire, last), 'z') << wire << " is not wired on the new link";
  }
  // The new link's nibbles: 0x2, then 0x8.
  const std::vector<std::int64_t> rises = EdgesTo(read, "E1", '1');
  ASSERT_GE(rises.size(), 3u);
  EXPECT_EQ(DataAt(read, rises[rises.size() - 2], 4, 4), 0x2);
  EXPECT_EQ(DataAt(read, rises.back(), 4, 4), 0x8);
}

TEST_F(VcdFileTest, LinesTheHeaderLacksAreNamedAtTheSwitch) {
  {
    LinkStart start{SimulatedGpioLink(false), PortOption::Sim, 0x378};
    LinkInUse link(start, LinkSystems{}, clock, nullptr, Open());
    ASSERT_EQ(link.SwitchTo(LinkSettings{}).What, LinkSwitch::Outcome::Switched);
    link.EndCommand();
  }
  const VcdRead read = Read();
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  ASSERT_EQ(read.Comments.size(), 1u);
  EXPECT_EQ(read.Comments[0].second,
            "andere Verbindung ab hier: Druckerschnittstelle an 0x378; nicht in dieser Datei: "
            "D0, D1, D2, D3");
}

TEST_F(VcdFileTest, AFileThatNeverSawALinkIsStillAValidFile) {
  Open().reset();
  const VcdRead read = Read();
  EXPECT_TRUE(read.Problems.empty()) << Joined(read.Problems);
  EXPECT_TRUE(read.Wires.empty());
}

TEST(VcdText, AChangeWithinTheStepOfTheOneBeforeComesAStepLater) {
  VcdText text;
  std::string out;
  const std::vector<ModuleLine> lines = {ModuleLine::Enable1};
  text.Header(out, lines, "x");
  LineLevels high;
  high.Set(ModuleLine::Enable1, LineLevel::High);
  LineLevels low;
  low.Set(ModuleLine::Enable1, LineLevel::Low);
  out.clear();
  text.Changes(out, 250ns, high);
  text.Changes(out, 260ns, low);
  text.Changes(out, 270ns, low);  // no change: no time
  text.Until(out, 280ns);         // not later than the last: nothing
  text.Until(out, 1000ns);
  EXPECT_EQ(out, "#2\n1!\n#3\n0!\n#10\n");
}

}  // namespace
}  // namespace lcdbench
