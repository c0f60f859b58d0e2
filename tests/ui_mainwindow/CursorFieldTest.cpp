// SPDX-License-Identifier: GPL-3.0-or-later
// The column and row fields: a number is used as typed and clamped only when
// stepped, set or left; every change of the text moves the cursor.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/SpinEdit.h"

namespace lcdbench {
namespace {

const char* const kTwentyColumns = "[COMMON]\nDISPLAYTYPE=Klein\n[Klein]\nTxtResX=20\nTxtResY=2\n";

class CursorFieldTest : public MainWindowTest {
 protected:
  void SetUp() override {
    WriteSettings(kTwentyColumns);
    Create();
    Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SpinEdit1->setFocus();
    form->SpinEdit1->selectAll();
    port.Clear();
  }

  QString ColumnText() const { return form->SpinEdit1->text(); }
};

TEST_F(CursorFieldTest, TypingBeyondTheMaximumKeepsTheNumberUntilTheFieldIsLeft) {
  QTest::keyClicks(form->SpinEdit1, QStringLiteral("25"));
  EXPECT_EQ(ColumnText(), QStringLiteral("25"));
  EXPECT_EQ(form->SpinEdit1->TypedValue(), 25);
  // Column 25 of row 1: address 24 of the first controller, as typed.
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), Instr(0x80 + 24, 0));

  port.Clear();
  QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
  EXPECT_FALSE(form->SpinEdit1->hasFocus());
  EXPECT_EQ(ColumnText(), QStringLiteral("20"));
  // The instructions for column 20 are the last ones sent.
  EXPECT_EQ(Sent(), (std::vector<BusEvent>{Instr(0x0C, 0), Instr(0x0C, 1), Instr(0x93, 0)}));
}

TEST_F(CursorFieldTest, EveryTypedCharacterMovesTheCursor) {
  QTest::keyClicks(form->SpinEdit1, QStringLiteral("23"));
  // "2" then "23": two cursor moves, three instructions each.
  EXPECT_EQ(CountInstructions(Sent()), 6u);
  EXPECT_EQ(Sent().back(), Instr(0x80 + 22, 0));
}

TEST_F(CursorFieldTest, LettersAreNotTaken) {
  QTest::keyClicks(form->SpinEdit1, QStringLiteral("x"));
  EXPECT_EQ(ColumnText(), QStringLiteral("1"));
  EXPECT_TRUE(port.Accesses.empty());
}

TEST_F(CursorFieldTest, AnEmptyFieldCountsAsOneAndShowsOneWhenLeft) {
  QTest::keyClick(form->SpinEdit1, Qt::Key_Delete);
  EXPECT_EQ(ColumnText(), QString());
  EXPECT_EQ(form->SpinEdit1->TypedValue(), 1);
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), Instr(0x80, 0));
  QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
  EXPECT_EQ(ColumnText(), QStringLiteral("1"));
}

struct StepCase {
  const char* name;
  Qt::Key key;
  const char* typed;
  const char* expected;
};

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name;
}

class CursorFieldStepTest : public CursorFieldTest,
                            public ::testing::WithParamInterface<StepCase> {};

TEST_P(CursorFieldStepTest, ArrowsClampToTheRange) {
  QTest::keyClicks(form->SpinEdit1, QString::fromUtf8(GetParam().typed));
  QTest::keyClick(form->SpinEdit1, GetParam().key);
  EXPECT_EQ(ColumnText(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(UpAndDown, CursorFieldStepTest,
                         ::testing::Values(StepCase{"UpFromTooLarge", Qt::Key_Up, "25", "20"},
                                           StepCase{"DownFromTooLarge", Qt::Key_Down, "25", "20"},
                                           StepCase{"UpAtMaximum", Qt::Key_Up, "20", "20"},
                                           StepCase{"UpInRange", Qt::Key_Up, "7", "8"},
                                           StepCase{"DownFromZero", Qt::Key_Down, "0", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorFieldTest, DestroyedWithATypedNumberPendingSendsNothing) {
  QTest::keyClicks(form->SpinEdit1, QStringLiteral("25"));
  port.Clear();
  // The field loses the focus and clamps while the window goes; no handler
  // may run then.
  form.reset();
  EXPECT_TRUE(port.Accesses.empty());
}

TEST_F(CursorFieldTest, SetByTheProgramTheValueIsClamped) {
  form->SpinEdit1->SetValue(99);
  EXPECT_EQ(ColumnText(), QStringLiteral("20"));
}

}  // namespace
}  // namespace lcdbench
