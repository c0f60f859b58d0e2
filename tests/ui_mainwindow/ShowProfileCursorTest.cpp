// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a display type sends the cursor instructions once for every
// cursor field whose text changes, also when the new maximum alone already
// brings the field to 1 (a profile with one line or one column).
#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/SpinEdit.h"

namespace lcdbench {
namespace {

const char* const kProfiles =
    "[COMMON]\n"
    "DISPLAYTYPE=Gross\n"
    "[Gross]\n"
    "TxtResX=40\n"
    "TxtResY=4\n"
    "[Zeile]\n"
    "TxtResX=16\n"
    "TxtResY=1\n"
    "[Spalte]\n"
    "TxtResX=1\n"
    "TxtResY=4\n"
    "[Punkt]\n"
    "TxtResX=1\n"
    "TxtResY=1\n"
    "[Schmal]\n"
    "TxtResX=2\n"
    "TxtResY=2\n";

struct ProfileSwitchCase {
  const char* name;
  int column;
  int row;
  const char* profile;
  std::size_t cursorCommands;  // SetCursorPosition runs: three instructions each
};

void PrintTo(const ProfileSwitchCase& c, std::ostream* out) {
  *out << c.name;
}

class ShowProfileCursorTest : public MainWindowTest,
                              public ::testing::WithParamInterface<ProfileSwitchCase> {};

TEST_P(ShowProfileCursorTest, OneCursorCommandPerFieldWhoseTextChanged) {
  const ProfileSwitchCase& c = GetParam();
  WriteSettings(kProfiles);
  Create();
  Show();
  form->SpinEdit1->SetValue(c.column);
  form->SpinEdit2->SetValue(c.row);
  port.Clear();
  QAction* item = nullptr;
  for (QAction* candidate : form->Displaytyp1->actions()) {
    if (candidate->text() == QString::fromUtf8(c.profile)) {
      item = candidate;
    }
  }
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("1"));
  EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("1"));
  const std::vector<BusEvent> sent = Sent();
  EXPECT_EQ(sent.size(), 3 * c.cursorCommands);
  if (!sent.empty()) {
    // The last instruction places the cursor at row 1, column 1.
    EXPECT_EQ(sent.back(), Instr(0x80, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowProfileCursorTest,
    ::testing::Values(ProfileSwitchCase{"RowTwoToOneLine", 1, 2, "Zeile", 1},
                      ProfileSwitchCase{"ColumnFiveToOneColumn", 5, 1, "Spalte", 1},
                      ProfileSwitchCase{"BothToOnePosition", 5, 3, "Punkt", 2},
                      ProfileSwitchCase{"RowFourClampedToTwoThenOne", 1, 4, "Schmal", 1},
                      ProfileSwitchCase{"ColumnTwoRowTwoOnTwoByTwo", 2, 2, "Schmal", 2},
                      ProfileSwitchCase{"AlreadyAtOneOneSendsNothing", 1, 1, "Punkt", 0},
                      ProfileSwitchCase{"SameProfileRowThree", 1, 3, "Gross", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
