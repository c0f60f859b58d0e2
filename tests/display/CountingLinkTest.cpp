// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "display/CountingLink.h"
#include "tests/display/DisplayHarness.h"

namespace lcdbench {
namespace {

// Runs display operations through a CountingLink laid over the harness's bus and checks its tally
// against what reached the recorded port. The expected figures come from the decoded port
// accesses, so the count is measured against an independent reading. One parameterised test covers
// the operations listed at its instantiation; a separate test covers controller numbers that
// select no controller.
int CountKind(const std::vector<BusEvent>& events, BusEvent::Kind kind) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [kind](const BusEvent& e) { return e.kind == kind; }));
}

struct OperationCase {
  const char* name;
  std::function<void(const DisplayContext&)> run;
  bool reset;
};

void PrintTo(const OperationCase& c, std::ostream* out) {
  *out << c.name;
}

class CountingLinkTest : public ::testing::TestWithParam<OperationCase> {};

// The count equals the strobes the port saw, apart from the interface reset,
// which is only flagged.
TEST_P(CountingLinkTest, CountsTheStrobesOfEveryOperation) {
  DisplayHarness h;
  CountingLink counting(h.bus);
  // The context is built by hand because h.Context() would hand the operation the bus itself,
  // bypassing the counter.
  GetParam().run(DisplayContext{counting, h.profile, h.choices, h.userChars});
  const std::vector<BusEvent> strobes = Strobes(h.Events());
  const int resetBytes = GetParam().reset ? 6 : 0;  // three function sets to each controller
  EXPECT_EQ(counting.Count().Instructions + resetBytes,
            CountKind(strobes, BusEvent::Kind::Instruction));
  EXPECT_EQ(counting.Count().DataBytes, CountKind(strobes, BusEvent::Kind::Data));
  EXPECT_EQ(counting.Count().InterfaceReset, GetParam().reset);
  // Without this, an operation that sent nothing would pass the comparisons above as 0 equals 0.
  EXPECT_GT(counting.Count().Bytes(), 0);
}

const std::vector<std::string> kLines = {"#3#1 Hallo", "Welt"};

INSTANTIATE_TEST_SUITE_P(
    Operations, CountingLinkTest,
    ::testing::Values(OperationCase{"InitialiseDisplay", InitialiseDisplay, true},
                      OperationCase{"SendText",
                                    [](const DisplayContext& c) { SendText(c, kLines); }, false},
                      OperationCase{"UpdateDisplayControl", UpdateDisplayControl, false},
                      OperationCase{"SetCursorPosition", SetCursorPosition, false},
                      OperationCase{"UploadUserChars", UploadUserChars, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CountingLinkBytes, AControllerNumberThatReachesNoneIsNotCounted) {
  DisplayHarness h;
  CountingLink counting(h.bus);
  // Only controllers 0 and 1 exist here, so the sends to 2 and 7 leave no strobe and must leave no
  // count. The one command to controller 1 accounts for both the single instruction and the single
  // strobe expected below.
  counting.SendData('A', 2);
  counting.SendCommand(0x01, 7);
  counting.PutCommand(0x01, 1);
  EXPECT_EQ(counting.Count().DataBytes, 0);
  EXPECT_EQ(counting.Count().Instructions, 1);
  EXPECT_EQ(Strobes(h.Events()).size(), 1u);
}

}  // namespace
}  // namespace lcdbench
