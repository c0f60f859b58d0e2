// SPDX-License-Identifier: GPL-3.0-or-later
// The rules behind the verdict, on values built by hand: what an
// instruction becomes on faulty lines, the lines a 4-bit talk over an 8-bit
// wiring names (shorts to D0-D3 included), the two strobes of that talk,
// and which named fault explains which symptom.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bus/DataLineFaults.h"
#include "bus/ReadyWait.h"
#include "selftest/ControllerTransfers.h"
#include "selftest/Diagnosis.h"
#include "selftest/InstructionFaults.h"
#include "selftest/LineDiagnosis.h"

namespace lcdbench {
namespace {

LineFindings Stuck(std::uint8_t low, std::uint8_t high = 0) {
  LineFindings lines;
  lines.StuckLow = low;
  lines.StuckHigh = high;
  return lines;
}

LineFindings Joined(LineShorts shorts) {
  LineFindings lines;
  lines.Shorts = std::move(shorts);
  return lines;
}

TEST(InstructionFaults, WhatTheFunctionSetAndTheClearBecome) {
  EXPECT_EQ(ArrivesAs(Stuck(0x10), 0x38), 0x28);       // D4 low: 4-bit
  EXPECT_EQ(ArrivesAs(Stuck(0, 0x20), 0x01), 0x21);    // D5 high: a clear turns function set
  EXPECT_EQ(ArrivesAs(Joined({{0, 4}}), 0x38), 0x28);  // D0 low pulls D4 down
  EXPECT_EQ(ArrivesAs(Joined({{3, 4}, {4, 6}}), 0x38), 0x20);  // one net: D6 pulls all down
  EXPECT_EQ(ArrivesAs(Stuck(0x01), 0x01), 0x00);               // D0 low: no clear at all

  const std::vector<std::uint8_t> others = {0x01, 0x80, 0x40};
  EXPECT_TRUE(FallsIntoFourBitMode(Stuck(0x10), 0x38, others));
  EXPECT_TRUE(FallsIntoFourBitMode(Stuck(0, 0x20), 0x38, others));  // through the clear
  EXPECT_FALSE(FallsIntoFourBitMode(Stuck(0x08), 0x38, others));
  EXPECT_TRUE(FallsIntoOneLineMode(Stuck(0x08), 0x38, others));   // 0x30
  EXPECT_TRUE(FallsIntoOneLineMode(Stuck(0x20), 0x38, others));   // 0x18 is no function set
  EXPECT_FALSE(FallsIntoOneLineMode(Stuck(0x10), 0x38, others));  // 0x28 keeps two lines

  const std::optional<InterfaceMode> mode = AsFunctionSet(0x3C);
  ASSERT_TRUE(mode);
  EXPECT_TRUE(mode->EightBit && mode->TwoLines && mode->LargeFont);
  EXPECT_FALSE(AsFunctionSet(0xB8));
  EXPECT_FALSE(AsFunctionSet(0x18));
}

TEST(InstructionFaults, ArrivalOverEachPath) {
  // A 4-bit link carries D7-D4 only: D0 does not matter, D4 does.
  EXPECT_FALSE(ArrivesChanged(Stuck(0x01), 0x01, DataPath::FourBitLink));
  EXPECT_TRUE(ArrivesChanged(Stuck(0x10), 0x01, DataPath::FourBitLink));
  EXPECT_TRUE(ArrivesChanged(Stuck(0x01), 0x01, DataPath::EightBit));
  // 4-bit talk over 8 bits: D3-D0 carry the other nibble, so a short
  // from D6 to D3 spoils the CGRAM address 0x40 (D3 low in its first strobe).
  EXPECT_TRUE(ArrivesChanged(Joined({{3, 6}}), 0x40, DataPath::FourBitOnEightBitLink));
  EXPECT_FALSE(ArrivesChanged(Joined({{3, 6}}), 0x48, DataPath::FourBitOnEightBitLink));
  // The 4-bit reset's nibble 3 arrives as 2 with D4 pulled low by D6.
  EXPECT_TRUE(FourBitResetArrivesChanged(Joined({{4, 6}}), 0x38));
  EXPECT_FALSE(FourBitResetArrivesChanged(Stuck(0x01), 0x38));
}

// Samples of a 4-bit talk over an 8-bit wiring, as the pins make them:
// each byte in two strobes, the nibble on D7-D4 and the other nibble on
// D3-D0; what D7-D4 carried is stored and read back.
std::vector<ReadBackSample> FourBitTalk(std::uint8_t low, std::uint8_t high,
                                        const LineShorts& shorts) {
  std::vector<ReadBackSample> samples;
  for (int pattern = 0; pattern < 4; ++pattern) {
    for (int i = 0; i < 80; ++i) {
      const std::uint8_t walking = static_cast<std::uint8_t>(1u << (i % 8));
      const std::uint8_t v = pattern == 0   ? (i % 2 == 0 ? 0x55 : 0xAA)
                             : pattern == 1 ? walking
                             : pattern == 2 ? static_cast<std::uint8_t>(~walking)
                                            : static_cast<std::uint8_t>(i);
      const std::uint8_t first = DataLinesAtPins(v, low, high, shorts);
      const auto swapped = static_cast<std::uint8_t>((v << 4) | (v >> 4));
      const std::uint8_t second = DataLinesAtPins(swapped, low, high, shorts);
      const auto stored = static_cast<std::uint8_t>((first & 0xF0) | (second >> 4));
      samples.push_back({v, stored, 0xFF});
    }
  }
  return samples;
}

TEST(LineDiagnosis, FourBitTalkNamesShortsToTheLowerLines) {
  const DataPath path = DataPath::FourBitOnEightBitLink;
  EXPECT_EQ(DiagnoseLines(FourBitTalk(0, 0, {{0, 4}}), path), Joined({{0, 4}}));
  EXPECT_EQ(DiagnoseLines(FourBitTalk(0, 0, {{2, 6}, {3, 7}}), path), Joined({{2, 6}, {3, 7}}));
  EXPECT_EQ(DiagnoseLines(FourBitTalk(0x10, 0, {}), path), Stuck(0x10));
  EXPECT_EQ(DiagnoseLines(FourBitTalk(0, 0, {{5, 6}}), path), Joined({{5, 6}}));
  // A fault on D0-D3 alone leaves D7-D4 as they are: nothing to name.
  EXPECT_FALSE(DiagnoseLines(FourBitTalk(0x02, 0, {}), path).Any());
}

TEST(LineDiagnosis, ThreeLinesJoinedAreNamedAsOneNet) {
  std::vector<ReadBackSample> samples;
  const LineShorts net = {{3, 4}, {4, 5}};
  for (int v = 0; v < 256; ++v) {
    const auto w = static_cast<std::uint8_t>(v);
    const std::uint8_t in = DataLinesAtPins(w, 0, 0, net);
    samples.push_back({w, DataLinesAtPins(in, 0, 0, net), 0xFF});
  }
  const LineFindings found = DiagnoseLines(samples);
  EXPECT_EQ(found.Shorts, (LineShorts{{3, 4}, {3, 5}, {4, 5}}));
  EXPECT_EQ(ShortedNets(found.Shorts), std::vector<std::uint8_t>{0x38});
}

// Records what a link is given.
class Recording final : public DisplayLink {
 public:
  std::vector<int> Commands;
  std::vector<int> Data;
  std::vector<std::uint8_t> Reads;

  void InitialiseInterface(std::uint8_t) override {}
  void PutCommand(std::uint8_t v, std::uint8_t) override { Commands.push_back(v); }
  void SendCommand(std::uint8_t v, std::uint8_t) override { Commands.push_back(v); }
  void SendData(std::uint8_t v, std::uint8_t) override { Data.push_back(v); }
  void PutData(std::uint8_t v, std::uint8_t) override { Data.push_back(v); }
  void WaitMs(std::int32_t) override {}
  bool CanReadBack() const override { return true; }
  std::uint8_t ReadStatus(std::uint8_t) override { return Next(); }
  std::uint8_t ReadData(std::uint8_t) override { return Next(); }
  std::uint8_t ReadDataNow(std::uint8_t) override { return Next(); }
  int SlowestClockCoveredKhz() const override { return 0; }
  int CoverClockDownTo(int) override { return 0; }
  void BeginCommand() override {}
  void MarkSilent(std::uint8_t) override {}
  std::uint8_t SilentControllers() const override { return 0; }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t) const override { return kReadyWaitLimit; }

 private:
  std::uint8_t Next() {
    const std::uint8_t value = Reads.front();
    Reads.erase(Reads.begin());
    return value;
  }
};

TEST(NibbleTransfers, EachByteInTwoStrobesWithTheOtherNibbleBelow) {
  Recording link;
  NibbleTransfers talk(link, 0);
  talk.Instruction(0x38);
  talk.Nibble(0x3);
  talk.Data(0xA5);
  EXPECT_EQ(link.Commands, (std::vector<int>{0x38, 0x83, 0x3F}));
  EXPECT_EQ(link.Data, (std::vector<int>{0xA5, 0x5A}));
  link.Reads = {0x5F, 0xA3, 0x1F, 0x2F};
  EXPECT_EQ(talk.Status(), 0x5A);
  EXPECT_EQ(talk.ReadData(), 0x12);
}

SelfTestResult Answering() {
  SelfTestResult result;
  result.ReadBack = true;
  result.FunctionSet = 0x38;
  for (ControllerResult& c : result.Controllers) {
    c.Used = true;
    c.Tested = true;
    c.BusyOutcome = CheckOutcome::Ok;
    c.Clock.Outcome = CheckOutcome::Ok;
    c.Ddram.Outcome = CheckOutcome::Ok;
    c.Cgram.Outcome = CheckOutcome::Ok;
    c.Counter.Outcome = CheckOutcome::Ok;
  }
  return result;
}

TEST(Diagnosis, EachSymptomGoesToTheFaultThatExplainsIt) {
  SelfTestResult result = Answering();
  result.Controllers[0].Lines = Stuck(0x88);  // D3 and D7 low
  result.Controllers[0].Answer = Presence::BusyNeverSet;
  result.Controllers[0].Ddram.Outcome = CheckOutcome::Failed;
  const Diagnosis d = Diagnose(result);
  ASSERT_EQ(d.Faults.size(), 2u);
  EXPECT_EQ(d.Faults[0].Line, 3);
  EXPECT_EQ(d.Faults[1].Line, 7);
  // The memory goes to the first line; the flag only to D7, which carries it.
  ASSERT_EQ(d.Faults[0].Explains.size(), 1u);
  EXPECT_EQ(d.Faults[0].Explains[0].Kind, SymptomKind::DdramErrors);
  ASSERT_EQ(d.Faults[1].Explains.size(), 1u);
  EXPECT_EQ(d.Faults[1].Explains[0].Kind, SymptomKind::BusyNeverSet);
  EXPECT_TRUE(d.Unexplained.empty());
}

TEST(Diagnosis, WhatNoFaultExplainsStandsAlone) {
  SelfTestResult result = Answering();
  result.Controllers[1].Answer = Presence::BusyNeverSet;
  result.Controllers[1].Cgram.Outcome = CheckOutcome::Failed;
  result.Controllers[0].Cgram.Outcome = CheckOutcome::Failed;
  const Diagnosis d = Diagnose(result);
  EXPECT_TRUE(d.Faults.empty());
  ASSERT_EQ(d.Unexplained.size(), 2u);
  EXPECT_EQ(d.Unexplained[0].Kind, SymptomKind::CgramErrors);
  EXPECT_EQ(d.Unexplained[0].Controllers, 0x03);
  EXPECT_EQ(d.Unexplained[1].Kind, SymptomKind::BusyNeverSet);
  EXPECT_EQ(d.Unexplained[1].Controllers, 0x02);
}

TEST(Diagnosis, NothingAnsweringListsEverySignalThatCouldSilenceBoth) {
  SelfTestResult result = Answering();
  for (ControllerResult& c : result.Controllers) {
    c.Answer = Presence::Floating;
  }
  result.Controllers[0].Lines = Stuck(0x80);  // the floating lines read 0x7F
  const Diagnosis d = Diagnose(result);
  ASSERT_EQ(d.Faults.size(), 2u);
  EXPECT_EQ(d.Faults[0].Kind, FaultKind::StuckLow);
  EXPECT_EQ(d.Faults[1].Kind, FaultKind::NothingAnswers);
  EXPECT_EQ(d.Candidates,
            (std::vector<Candidate>{Candidate::ReadWrite, Candidate::Enable1, Candidate::Enable2,
                                    Candidate::SupplyAndContrast}));
}

TEST(Diagnosis, TheFallIntoFourBitModeIsExplainedByTheLineThatCausesIt) {
  SelfTestResult result = Answering();
  for (ControllerResult& c : result.Controllers) {
    c.Interface.FourBitOnly = true;
  }
  result.Controllers[0].Lines = Stuck(0x08);  // D3 low: one line, not 4-bit
  EXPECT_EQ(Diagnose(result).Unexplained.size(), 1u);
  result.Controllers[0].Lines = Joined({{1, 4}});
  const Diagnosis d = Diagnose(result);
  EXPECT_TRUE(d.Unexplained.empty());
  ASSERT_EQ(d.Faults.size(), 1u);
  ASSERT_EQ(d.Faults[0].Explains.size(), 1u);
  EXPECT_EQ(d.Faults[0].Explains[0].Sent, 0x38);
  EXPECT_EQ(d.Faults[0].Explains[0].Arrived, 0x28);
}

}  // namespace
}  // namespace lcdbench
