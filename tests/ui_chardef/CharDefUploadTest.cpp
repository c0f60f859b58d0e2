// SPDX-License-Identifier: GPL-3.0-or-later
// The whole way of a drawing: the editor hands it back on OK, the upload
// carries it to the simulated module, and both controllers' character
// generator memory holds the drawn rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <ostream>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/ui_chardef/ExecuteDriver.h"
#include "ui/CharDefForm.h"

namespace lcdbench {
namespace {

struct ReadyCase {
  const char* name;
  bool bidirectional;  // busy flag, else the fixed 3 ms delay
};

void PrintTo(const ReadyCase& c, std::ostream* os) {
  *os << c.name;
}

class CharDefUpload : public testing::TestWithParam<ReadyCase> {};

TEST_P(CharDefUpload, BothControllersHoldTheDrawnRows) {
  FakeClock clock;
  SimulatedModule module(clock);
  DisplayBus bus(module, clock);
  bus.Apply({.LptBidir = GetParam().bidirectional});
  bus.SetLoopsPerMs(1000);  // with the fake clock's 1 us per read: a real millisecond
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;

  UserCharSet chars{};
  chars[8 * 3 + 5] = 0x0E;  // "#3", never shown: kept as it is
  TCharDefForm form;
  ASSERT_TRUE(ExecuteWhile(form, chars, [&] {
    ClickPixel(form, 1);   // "#0" row 0, leftmost
    ClickPixel(form, 15);  // "#0" row 2, rightmost
    form.ComboBox1->setCurrentIndex(7);
    ClickPixel(form, 38);  // "#7" row 7, column 2
    form.BitBtn1->click();
  }));

  UploadUserChars(DisplayContext{bus, profile, choices, chars});

  UserCharSet expected{};
  expected[0] = 0x10;
  expected[2] = 0x01;
  expected[8 * 3 + 5] = 0x0E;
  expected[8 * 7 + 7] = 0x04;
  ASSERT_EQ(chars, expected);
  for (int c = 0; c < 2; ++c) {
    const Hd44780& controller = module.Controller(c);
    EXPECT_EQ(controller.LostBytes(), 0) << "controller " << c;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(controller.Cgram()[i], expected[i]) << "controller " << c << ", byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ready, CharDefUpload,
                         testing::Values(ReadyCase{"BusyFlag", true},
                                         ReadyCase{"FixedDelay", false}),
                         [](const testing::TestParamInfo<ReadyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lcdbench
