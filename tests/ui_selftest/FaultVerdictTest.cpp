// SPDX-License-Identifier: GPL-3.0-or-later
// The fault matrix in words (the same table as tests/selftest): the verdict
// names every single fault the link can see in its own words, the figure
// of a clock outside the datasheet's range and how far outside, and says
// "in Ordnung (D4-D7 geprüft)" where the link cannot see the rest; of the
// seeded pairs, four in five name both faults.
#include <gtest/gtest.h>

#include <string>

#include "tests/selftest/FaultMatrix.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {
namespace {

// The words that name `fault` in the verdict.
std::string Phrase(const MatrixFault& fault, const SelfTestResult& result) {
  using Kind = MatrixFault::Kind;
  const auto line = [](int n) { return "D" + std::to_string(n); };
  switch (fault.What) {
    case Kind::None:
      return "";
    case Kind::StuckLow:
      return line(fault.A) + " hängt auf 0";
    case Kind::StuckHigh:
      return line(fault.A) + " hängt auf 1";
    case Kind::Short:
      return line(fault.A) + " und " + line(fault.B) + " verbunden";
    case Kind::Enable:
      return "E" + std::to_string(fault.A + 1) + " (Controller " + std::to_string(fault.A + 1) +
             ") fehlt";
    case Kind::ReadWrite:
      return "Kein Controller antwortet";
    case Kind::Clock: {
      const char* how = fault.Khz > 350       ? " (zu schnell)"
                        : fault.Khz * 3 < 190 ? " (viel zu langsam)"
                                              : " (zu langsam)";
      return "Takt " + std::to_string(result.Controllers[0].Clock.Khz) +
             " kHz außerhalb 190-350 kHz" + how;
    }
  }
  return "";
}

class FaultMatrixWords : public testing::TestWithParam<MatrixCase> {};

TEST_P(FaultMatrixWords, VerdictNamesWhatIsWrong) {
  const MatrixCase& c = GetParam();
  SelfTestRig rig(c.Link);
  const SelfTestResult result = RunCase(c, rig);
  const std::string verdict = Verdict(result);
  if (c.Healthy()) {
    EXPECT_EQ(verdict,
              c.DataLines() == 4 ? "Modul in Ordnung (D4-D7 geprüft)" : "Modul in Ordnung");
    return;
  }
  EXPECT_NE(verdict.find(Phrase(c.Faults.front(), result)), std::string::npos) << verdict;
  EXPECT_EQ(verdict.find("Test unvollständig"), std::string::npos) << verdict;
}

INSTANTIATE_TEST_SUITE_P(Singles, FaultMatrixWords, testing::ValuesIn(SingleCases()),
                         [](const testing::TestParamInfo<MatrixCase>& info) {
                           return info.param.Name;
                         });

class FaultMatrixWordsOfPairs : public testing::TestWithParam<RigLink> {};

TEST_P(FaultMatrixWordsOfPairs, NameBothFaultsInFourOfFive) {
  int pairs = 0;
  int both = 0;
  for (const MatrixCase& c : FaultMatrix()) {
    if (!c.Pair() || c.Link != GetParam()) {
      continue;
    }
    SelfTestRig rig(c.Link);
    const SelfTestResult result = RunCase(c, rig);
    const std::string verdict = Verdict(result);
    bool named = true;
    for (const MatrixFault& f : c.Faults) {
      named = named && (!f.Visible(c.DataLines()) ||
                        (Names(result, f) && verdict.find(Phrase(f, result)) != std::string::npos));
    }
    ++pairs;
    both += named ? 1 : 0;
  }
  EXPECT_GE(both * 5, pairs * 4) << both << " of " << pairs;
}

INSTANTIATE_TEST_SUITE_P(Links, FaultMatrixWordsOfPairs, testing::ValuesIn(kAllRigLinks),
                         [](const testing::TestParamInfo<RigLink>& info) {
                           return std::string(RigLinkName(info.param));
                         });

}  // namespace
}  // namespace lcdbench
