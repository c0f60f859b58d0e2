// SPDX-License-Identifier: GPL-3.0-or-later
// The "Signalverlauf" window's recording: the last command's lines and the
// byte each enable pulse carried on every link (a 4-bit link's nibbles put
// together after its reset sequence), the bound on what is kept, and the
// value change dump saved from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "link/LinkInUse.h"
#include "link/SignalPulses.h"
#include "link/SignalRecording.h"
#include "link/SignalVcd.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/VcdReader.h"

namespace lcdbench {
namespace {

// A SignalRecording attached to the link's trace collects line changes, and EndCommand closes them
// into the command that Last returns. The tests send known bytes through the display, then compare
// the labels of the pulses found with what was sent, on each wiring, with a bounded recording and
// through a saved value change dump. PulseFinder and PulseLabel are also tested directly. A
// recording must be attached before the bytes are sent and the command ended before it is read.
std::vector<std::string> Labels(const SignalCommand& command, int ctrl) {
  std::vector<std::string> labels;
  for (const SignalPulse& pulse : command.Pulses) {
    if (pulse.Controller == ctrl) {
      labels.push_back(PulseLabel(pulse));
    }
  }
  return labels;
}

bool Contains(const std::vector<std::string>& labels, const std::string& label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    // The separator goes before each word but the first, so "a" and "b" give "a | b".
    text += (text.empty() ? "" : " | ") + word;
  }
  return text;
}

struct RecordingCase {
  const char* name;
  LinkSettings link;
  // The labels the reset sequence and the first instruction leave on E1.
  std::vector<std::string> initLabels;
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalRecordingTest : public ::testing::TestWithParam<RecordingCase> {
 protected:
  FakeClock clock;
};

TEST_P(SignalRecordingTest, KeepsTheLastCommandWithTheBytesOfItsPulses) {
  const RecordingCase& c = GetParam();
  LinkStart start;
  start.Link = c.link;
  // Matters for the parallel port case, whose link settings are the defaults; the simulation is
  // chosen here.
  start.Port = PortOption::Sim;
  LinkInUse link(start, LinkSystems{}, clock);
  link.ParallelPortBus().SetLoopsPerMs(100);
  SignalRecording recording(clock);
  link.Trace().Attach(recording);
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const DisplayContext context{link.Display(), profile, choices, userChars};

  InitialiseDisplay(context);
  link.EndCommand();
  ASSERT_EQ(recording.Commands(), 1u);
  const std::vector<std::string> init = Labels(recording.Last(), 0);
  // Must stop the test when it fails: the range below would otherwise run past the end of the
  // labels. Only the start is compared, because the initialisation goes on with further commands.
  ASSERT_GE(init.size(), c.initLabels.size());
  EXPECT_EQ(std::vector<std::string>(init.begin(), init.begin() + c.initLabels.size()),
            c.initLabels)
      << Joined(init);
  ASSERT_TRUE(recording.Last().Wiring.has_value());

  // Only the first line has text. Its first and last letters are looked for, so the command must
  // be recorded from one end of the word to the other.
  SendText(context, {"Kavrek", "", "", ""});
  link.EndCommand();
  const std::vector<std::string> text = Labels(recording.Last(), 0);
  EXPECT_TRUE(Contains(text, "'K'")) << Joined(text);
  EXPECT_TRUE(Contains(text, "'k'")) << Joined(text);
  EXPECT_FALSE(Contains(text, "0x01 Clear display")) << "the initialisation is not this command";
  EXPECT_EQ(recording.Last().LeftOut, 0);
  // Pulses in order, each within the samples kept.
  Clock::Duration before = recording.Last().Start;
  for (const SignalPulse& pulse : recording.Last().Pulses) {
    // Equal rises are allowed, since both controllers can be strobed at the same moment, but a
    // pulse must have some length.
    EXPECT_LE(before, pulse.Rise);
    EXPECT_LT(pulse.Rise, pulse.Fall);
    EXPECT_LE(pulse.Fall, recording.Last().End);
    before = pulse.Rise;
  }
  // The recording is declared after the link and so destroyed before it; the trace must not keep
  // hold of it.
  link.Trace().Detach(recording);
}

// There is one label per pulse. On a 4-bit link the six nibbles 3, 3, 3, 2, 2, 8 give six labels:
// a first half, the 0x33 it completes, two pulses read as whole bytes in 8-bit mode, then 0x2_ and
// 0x28.
INSTANTIATE_TEST_SUITE_P(
    EveryLink, SignalRecordingTest,
    ::testing::Values(
        RecordingCase{"ParallelPort",
                      LinkSettings{},
                      {"0x38 Function set", "0x38 Function set", "0x38 Function set"}},
        // The nibbles 3, 3, 3, 2 from 4-bit mode: 0x33 leaves it, 0x30 in
        // 8-bit mode, 0x20 goes back; then the function set in two nibbles.
        RecordingCase{"SimI2c",
                      SimulatedI2cLink(),
                      {"0x3_", "0x33 Function set", "0x30 Function set", "0x20 Function set",
                       "0x2_", "0x28 Function set"}},
        RecordingCase{"SimGpio4",
                      SimulatedGpioLink(false),
                      {"0x3_", "0x33 Function set", "0x30 Function set", "0x20 Function set",
                       "0x2_", "0x28 Function set"}},
        RecordingCase{"SimGpio8",
                      SimulatedGpioLink(true),
                      {"0x38 Function set", "0x38 Function set", "0x38 Function set"}}),
    [](const ::testing::TestParamInfo<RecordingCase>& info) {
      return std::string(info.param.name);
    });

struct LabelCase {
  SignalPulse pulse;
  const char* label;
};

class PulseLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PulseLabelTest, SaysWhatThePulseCarried) {
  EXPECT_EQ(PulseLabel(GetParam().pulse), GetParam().label);
}

// The defaults describe a whole, known byte written as an instruction, so a case names only what
// differs.
SignalPulse Pulse(std::uint8_t value, bool rs = false, bool read = false,
                  SignalPulse::Part piece = SignalPulse::Part::Byte, bool known = true) {
  SignalPulse pulse;
  pulse.Value = value;
  pulse.DataRegister = rs;
  pulse.Read = read;
  pulse.Piece = piece;
  pulse.Known = known;
  return pulse;
}

// The highest set bit decides the instruction: 0x1C has bit 4 on top and is a shift, 0x03 has bit
// 1 and is still Return home, and 0x00 has none and stays a bare number. A status byte splits into
// bit 7 and the seven bits below it, so 0x85 is BF=1 with address 0x05. Data is shown as a
// character only where it is printable ASCII, so 0xE4 and 0x1F stay in hex.
INSTANTIATE_TEST_SUITE_P(
    Table, PulseLabelTest,
    ::testing::Values(
        LabelCase{Pulse(0x38), "0x38 Function set"}, LabelCase{Pulse(0x01), "0x01 Clear display"},
        LabelCase{Pulse(0x02), "0x02 Return home"}, LabelCase{Pulse(0x03), "0x03 Return home"},
        LabelCase{Pulse(0x06), "0x06 Entry mode set"},
        LabelCase{Pulse(0x0C), "0x0C Display on/off control"},
        LabelCase{Pulse(0x1C), "0x1C Cursor/display shift"},
        LabelCase{Pulse(0x48), "0x48 Set CGRAM address"},
        LabelCase{Pulse(0xC0), "0xC0 Set DDRAM address"}, LabelCase{Pulse(0x00), "0x00"},
        LabelCase{Pulse('K', true), "'K'"}, LabelCase{Pulse(0xE4, true), "0xE4"},
        LabelCase{Pulse(0x1F, true), "0x1F"}, LabelCase{Pulse(0x85, false, true), "BF=1 AC=0x05"},
        LabelCase{Pulse(0x27, false, true), "BF=0 AC=0x27"},
        LabelCase{Pulse('a', true, true), "gelesen 'a'"},
        LabelCase{Pulse(0x30, false, false, SignalPulse::Part::HighNibble), "0x3_"},
        LabelCase{Pulse(0x38, false, false, SignalPulse::Part::Byte, false), "?"}));

class SignalBoundTest : public ::testing::Test {
 protected:
  FakeClock clock;
  // Uses the clock, which must be declared before it.
  LinkInUse link{LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock};
};

TEST_F(SignalBoundTest, KeepsOnlyTheNewestChangesAndCountsTheRest) {
  // Keeps at most 50 samples, far fewer than 40 bytes produce.
  SignalRecording recording(clock, 50);
  link.Trace().Attach(recording);
  for (int i = 0; i < 40; ++i) {
    link.Display().PutData(static_cast<std::uint8_t>('A' + i % 26), 0);
  }
  link.EndCommand();
  const SignalCommand& last = recording.Last();
  EXPECT_EQ(last.Samples.size(), 50u);
  EXPECT_GT(last.LeftOut, 0);
  // The start moves up to the oldest sample still kept.
  EXPECT_EQ(last.Start, last.Samples.front().At);
  // The pulses kept are the newest, and the last one is the last byte.
  ASSERT_FALSE(last.Pulses.empty());
  EXPECT_LT(last.Pulses.size(), 40u);
  EXPECT_EQ(PulseLabel(last.Pulses.back()), "'N'");  // 'A' + 39 % 26
  for (const SignalPulse& pulse : last.Pulses) {
    // A pulse whose rise has been dropped must go too, or it would begin before the samples do.
    EXPECT_GE(pulse.Rise, last.Start);
  }
  link.Trace().Detach(recording);
}

TEST_F(SignalBoundTest, SavedAsAValueChangeDumpWithTheSameStrobes) {
  SignalRecording recording(clock, 60);
  link.Trace().Attach(recording);
  // These go to controller 0 and the letters below to controller 1, so a pulse on E1 in the last
  // command would mean that the two commands were mixed.
  for (std::uint8_t value : {0x38, 0x0C}) {
    link.Display().PutCommand(value, 0);
  }
  link.EndCommand();  // the one before: not in the file
  for (int i = 0; i < 30; ++i) {
    link.Display().PutData(static_cast<std::uint8_t>('a' + i % 26), 1);
  }
  link.EndCommand();
  link.Trace().Detach(recording);
  const VcdRead read = ReadVcd(SignalVcdText(recording.Last()));
  ASSERT_TRUE(read.Problems.empty()) << read.Problems.front();
  EXPECT_EQ(read.Timescale, "100 ns");
  ASSERT_EQ(read.Comments.size(), 1u);
  // The dump's one comment must give the number of changes left out, so a reader knows that the
  // beginning is missing.
  EXPECT_NE(read.Comments[0].second.find(std::to_string(recording.Last().LeftOut) + " ältere"),
            std::string::npos)
      << read.Comments[0].second;
  // The data lines at each rise of E2 are the bytes of the pulses kept.
  std::vector<std::string> fromFile;
  // Neither 0 nor 1, so a wire that is already high at the start of the dump does not count as a
  // rise.
  char before = 'x';
  for (const VcdChange& change : read.Changes) {
    if (change.Wire != "E2") {
      continue;
    }
    if (change.Value == '1' && before == '0') {
      int value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        // Puts the byte together from the wires at the moment of the rise: for 'a', D0, D5 and D6
        // are high, which gives 1 + 32 + 64 = 97.
        value |= (read.ValueAt("D" + std::to_string(bit), change.Time) == '1' ? 1 : 0) << bit;
      }
      fromFile.push_back(std::string("'") + static_cast<char>(value) + "'");
    }
    before = change.Value;
  }
  EXPECT_EQ(Joined(fromFile), Joined(Labels(recording.Last(), 1)));
  EXPECT_TRUE(Labels(recording.Last(), 0).empty());
  // Two empty or nearly empty lists would also be equal, so a few pulses must really have been
  // found.
  EXPECT_GT(fromFile.size(), 3u);
}

// Both enables high together (a strobe into both controllers at once):
// each controller's pulse ends with the same change.
TEST(PulseFinder, BothEnablesFallingTogetherAreTwoPulses) {
  PulseFinder finder;
  // With eight data lines each pulse is a whole byte and no nibbles have to be paired.
  finder.SetDataLines(8);
  LineLevels levels;
  for (int bit = 0; bit < 8; ++bit) {
    // 0x38 puts D3, D4 and D5 high and the other data lines low.
    levels.Set(DataLine(bit), LevelOf(((0x38 >> bit) & 1) != 0));
  }
  levels.Set(ModuleLine::Rs, LineLevel::Low);
  levels.Set(ModuleLine::ReadWrite, LineLevel::Low);
  std::array<SignalPulse, 2> ended;
  levels.Set(ModuleLine::Enable1, LineLevel::Low);
  levels.Set(ModuleLine::Enable2, LineLevel::Low);
  // Shows the finder both enables low first, so that the next sample is a rise on each. Take
  // returns how many pulses ended with the sample, here none.
  EXPECT_EQ(finder.Take({std::chrono::microseconds(1), levels, false}, ended), 0);
  levels.Set(ModuleLine::Enable1, LineLevel::High);
  levels.Set(ModuleLine::Enable2, LineLevel::High);
  EXPECT_EQ(finder.Take({std::chrono::microseconds(2), levels, false}, ended), 0);
  levels.Set(ModuleLine::Enable1, LineLevel::Low);
  levels.Set(ModuleLine::Enable2, LineLevel::Low);
  // Must hold before the array is read, as both entries are filled only when two pulses ended.
  ASSERT_EQ(finder.Take({std::chrono::microseconds(3), levels, false}, ended), 2);
  for (int ctrl = 0; ctrl < 2; ++ctrl) {
    const SignalPulse& pulse = ended[static_cast<std::size_t>(ctrl)];
    EXPECT_EQ(pulse.Controller, ctrl);
    EXPECT_EQ(PulseLabel(pulse), "0x38 Function set");
    EXPECT_EQ(pulse.Rise, std::chrono::microseconds(2));
    EXPECT_EQ(pulse.Fall, std::chrono::microseconds(3));
  }
}

TEST(SignalRecordingEmpty, NothingBeforeTheFirstCommand) {
  FakeClock clock;
  SignalRecording recording(clock);
  EXPECT_TRUE(recording.Last().Empty());
  EXPECT_EQ(recording.Commands(), 0u);
  // A recording without samples must still give a dump that the reader accepts.
  const VcdRead read = ReadVcd(SignalVcdText(recording.Last()));
  EXPECT_TRUE(read.Problems.empty());
}

}  // namespace
}  // namespace lcdbench
