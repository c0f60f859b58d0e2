// SPDX-License-Identifier: GPL-3.0-or-later
// The fault matrix in values: each single fault over each simulated link is
// named exactly (the line with its level or partner, the enable, nothing
// answering, the clock with its figure) and explains every other symptom;
// what the link cannot see leaves the module in order with only D4-D7
// checked; of the seeded two-fault pairs at least 80 % name both. The same
// table in words: tests/ui_selftest.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "selftest/Diagnosis.h"
#include "tests/selftest/FaultMatrix.h"

namespace lcdbench {
namespace {

class FaultMatrixValues : public testing::TestWithParam<MatrixCase> {};

TEST_P(FaultMatrixValues, NamesExactlyWhatTheLinkCanSee) {
  const MatrixCase& c = GetParam();
  SelfTestRig rig(c.Link);
  const SelfTestResult result = RunCase(c, rig);
  // A 4-bit link sees D4-D7 only; so does an 8-bit one whose controllers
  // answer only in 4-bit mode (explained below, or the test fails there).
  const bool fourBitOnly =
      result.Controllers[0].Interface.FourBitOnly || result.Controllers[1].Interface.FourBitOnly;
  EXPECT_EQ(result.LinesChecked(), c.DataLines() == 4 || fourBitOnly ? 0xF0 : 0xFF);
  if (c.Healthy()) {
    EXPECT_TRUE(result.ModuleOk());
    EXPECT_FALSE(result.Lines().Any());
    return;
  }
  const MatrixFault& fault = c.Faults.front();
  EXPECT_FALSE(result.ModuleOk());
  EXPECT_TRUE(Names(result, fault));
  // Nothing else is named, and every other symptom is explained.
  LineFindings expected;
  if (fault.What == MatrixFault::Kind::StuckLow) {
    expected.StuckLow = static_cast<std::uint8_t>(1u << fault.A);
  } else if (fault.What == MatrixFault::Kind::StuckHigh) {
    expected.StuckHigh = static_cast<std::uint8_t>(1u << fault.A);
  } else if (fault.What == MatrixFault::Kind::Short) {
    expected.Shorts = {{fault.A, fault.B}};
  }
  EXPECT_EQ(result.Lines(), expected);
  const Diagnosis diagnosis = Diagnose(result);
  EXPECT_TRUE(diagnosis.Unexplained.empty()) << diagnosis.Unexplained.size();
  for (const Fault& f : diagnosis.Faults) {
    const bool clockFault = f.Kind == FaultKind::ClockOutOfRange;
    EXPECT_EQ(clockFault, fault.What == MatrixFault::Kind::Clock);
    if (f.Kind == FaultKind::EnableMissing) {
      EXPECT_EQ(f.Controller, fault.A);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Singles, FaultMatrixValues, testing::ValuesIn(SingleCases()),
                         [](const testing::TestParamInfo<MatrixCase>& info) {
                           return info.param.Name;
                         });

class FaultMatrixPairs : public testing::TestWithParam<RigLink> {};

TEST_P(FaultMatrixPairs, NameBothFaultsInFourOfFive) {
  const RigLink link = GetParam();
  int pairs = 0;
  int both = 0;
  std::string missed;
  for (const MatrixCase& c : FaultMatrix()) {
    if (!c.Pair() || c.Link != link) {
      continue;
    }
    SelfTestRig rig(c.Link);
    const SelfTestResult result = RunCase(c, rig);
    ++pairs;
    bool named = true;
    for (const MatrixFault& f : c.Faults) {
      named = named && (!f.Visible(c.DataLines()) || Names(result, f));
    }
    both += named ? 1 : 0;
    if (!named) {
      missed += " " + c.FaultText();
    }
  }
  // The figure for the record.
  std::cout << RigLinkName(link) << ": both faults named in " << both << " of " << pairs
            << " pairs; missed:" << missed << "\n";
  EXPECT_GE(both * 5, pairs * 4);
}

INSTANTIATE_TEST_SUITE_P(Links, FaultMatrixPairs, testing::ValuesIn(kAllRigLinks),
                         [](const testing::TestParamInfo<RigLink>& info) {
                           return std::string(RigLinkName(info.param));
                         });

}  // namespace
}  // namespace lcdbench
