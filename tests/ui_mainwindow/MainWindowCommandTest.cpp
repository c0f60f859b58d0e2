// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the display-type menu and the commands, as the bytes they send.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "display/DisplayProfile.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/SpinEdit.h"

namespace lcdbench {
namespace {

// Drives a main window on a recording port and compares what its menus, buttons and fields send
// with the expected bus events. A test first writes a settings file if it needs one, then calls
// Create() and usually Show(). port.Clear() drops whatever start-up and preparation sent, so that
// Sent() decodes just the action that follows. The menu helpers read the profile entries, and
// Repeat() and Join() build long expected sequences. The sample settings hold two names that
// differ in case alone, a profile without texts, one without a size, and a [UserdefChars] section
// that must stay out of the menu.
const char* const kProfiles =
    "[COMMON]\n"
    "DISPLAYTYPE=Klein\n"
    "[Gross]\n"
    "TxtResX=40\n"
    "TxtResY=4\n"
    "[UserdefChars]\n"
    "[Klein]\n"
    "TxtResX=20\n"
    "TxtResY=2\n"
    "Text1=Zeile eins\n"
    "Text2=Zeile zwei\n"
    "[klein]\n";

// The profile entries: everything before the separator above the
// display-type commands.
QList<QAction*> ProfileItems(const QMenu& menu) {
  QList<QAction*> items;
  for (QAction* item : menu.actions()) {
    // The editor's commands follow the separator, so stopping here keeps them out of the profile
    // list.
    if (item->isSeparator()) {
      break;
    }
    if (item->isEnabled()) {  // not the hint of an empty list
      items.append(item);
    }
  }
  return items;
}

QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : ProfileItems(menu)) {
    texts.append(item->text());
  }
  return texts;
}

std::vector<bool> CheckMarks(const QMenu& menu) {
  std::vector<bool> marks;
  for (const QAction* item : ProfileItems(menu)) {
    marks.push_back(item->isChecked());
  }
  return marks;
}

// Searches the whole menu, commands included, for the exact text: "Klein" does not find "klein".
// Returns null when nothing matches, and the callers trigger the result unchecked, so the name
// must exist in the settings they wrote.
QAction* MenuItem(const QMenu& menu, const char* text) {
  for (QAction* item : menu.actions()) {
    if (item->text() == QString::fromUtf8(text)) {
      return item;
    }
  }
  return nullptr;
}

std::vector<BusEvent> Repeat(BusEvent event, int count) {
  return std::vector<BusEvent>(count, event);
}

// Appends the parts in order, so that an expected sequence can mix single events with runs from
// Repeat().
std::vector<BusEvent> Join(std::initializer_list<std::vector<BusEvent>> parts) {
  std::vector<BusEvent> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST_F(MainWindowTest, StartsWithoutSettingsFileOnTheBuiltInProfileAndSendsNothing) {
  Create();
  Show();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("WD-C2704M-1HNN Display-Testprogramm"));
  EXPECT_TRUE(ProfileItems(*form->Displaytyp1).isEmpty());
  // In their place one entry, disabled, says how to get one.
  const QAction* hint = form->Displaytyp1->actions().front();
  EXPECT_FALSE(hint->isEnabled());
  EXPECT_FALSE(hint->isCheckable());
  EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Keine Displaytypen")));
  // The command's name as the menu shows it, without its access key.
  EXPECT_TRUE(hint->text().contains(QString(form->NeuerDisplaytyp1->text()).remove(u'&')));
  EXPECT_FALSE(hint->text().contains(u'&'));
  // The separator at index 1 proves that the hint is the sole entry above the commands.
  EXPECT_EQ(form->Displaytyp1->actions()[1]->isSeparator(), true);
  EXPECT_EQ(form->SpinEdit1->minimum(), 1);
  EXPECT_EQ(form->SpinEdit1->maximum(), 27);
  EXPECT_EQ(form->SpinEdit2->minimum(), 1);
  EXPECT_EQ(form->SpinEdit2->maximum(), 4);
  EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("1"));
  EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Memo1->blockCount(), 8);
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(),
            QString::fromStdString(BuiltInProfile().Texts[0]));
  // Sent() decodes the accesses at this same base address; with another one the byte tests would
  // not see their events.
  EXPECT_EQ(form->Bus.LptAddress(), 0x378);
  EXPECT_FALSE(form->Bus.LptBidir());
  EXPECT_GT(form->Bus.LoopsPerMs(), 0) << "calibrated when first shown";
  // Looks at the raw accesses instead of Sent(), so even a port access that strobes nothing fails
  // the test.
  EXPECT_TRUE(port.Accesses.empty());
  EXPECT_TRUE(messages.empty()) << "the port works, so no warning";
}

TEST_F(MainWindowTest, ProfilesFillTheMenuInFileOrderAndCheckTheOneInUse) {
  WriteSettings(kProfiles);
  Create();
  EXPECT_EQ(
      MenuTexts(*form->Displaytyp1),
      (QStringList{QStringLiteral("Gross"), QStringLiteral("Klein"), QStringLiteral("klein")}));
  for (int i = 0; i < 3; ++i) {
    // Each entry carries its position in the file as data, which tells "Klein" (1) from "klein"
    // (2) without comparing names.
    EXPECT_EQ(ProfileItems(*form->Displaytyp1)[i]->data().toInt(), i);
  }
  for (const QAction* item : form->Displaytyp1->actions()) {
    EXPECT_FALSE(item->text().startsWith(QStringLiteral("Keine"))) << "no hint with profiles";
  }
  EXPECT_EQ(CheckMarks(*form->Displaytyp1), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Klein Display-Testprogramm"));
  EXPECT_EQ(form->SpinEdit1->maximum(), 20);
  EXPECT_EQ(form->SpinEdit2->maximum(), 2);
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(), QStringLiteral("Zeile eins"));
}

// Finding the section ignores case, so GROSS loads [Gross] with its 40 columns. The caption keeps
// the spelling of DISPLAYTYPE, and the check mark needs an exact match, so no entry gets one.
TEST_F(MainWindowTest, ADisplayTypeInOtherLetterCaseLoadsButChecksNothing) {
  WriteSettings("[COMMON]\nDISPLAYTYPE=GROSS\n[Gross]\nTxtResX=40\n");
  Create();
  EXPECT_EQ(form->SpinEdit1->maximum(), 40);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("GROSS Display-Testprogramm"));
  EXPECT_EQ(CheckMarks(*form->Displaytyp1), (std::vector<bool>{false}));
}

TEST_F(MainWindowTest, ChoosingAProfileReloadsMemoSpinFieldsCaptionAndChecks) {
  WriteSettings(kProfiles);
  Create();
  Show();
  MenuItem(*form->Displaytyp1, "Gross")->trigger();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Gross Display-Testprogramm"));
  EXPECT_EQ(form->SpinEdit1->maximum(), 40);
  EXPECT_EQ(form->SpinEdit2->maximum(), 4);
  EXPECT_EQ(CheckMarks(*form->Displaytyp1), (std::vector<bool>{true, false, false}));
  // [Gross] has no Text1, so the first memo line falls back to the built-in profile's.
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(),
            QString::fromStdString(BuiltInProfile().Texts[0]));
  EXPECT_TRUE(port.Accesses.empty()) << "the cursor was at 1,1 already";
}

TEST_F(MainWindowTest, ChoosingTheProfileInUseDiscardsEditsAndReturnsTheCursor) {
  WriteSettings(kProfiles);
  Create();
  Show();
  form->Memo1->setPlainText(QStringLiteral("bearbeitet"));
  form->SpinEdit2->SetValue(2);
  // Moving the cursor to row 2 has sent bytes of its own; clearing after it leaves just those of
  // the menu choice.
  port.Clear();
  MenuItem(*form->Displaytyp1, "Klein")->trigger();
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(), QStringLiteral("Zeile eins"));
  EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("1"));
  // Display control to both controllers, then the address of row 1, column 1.
  EXPECT_EQ(Sent(), (std::vector<BusEvent>{Instr(0x0C, 0), Instr(0x0C, 1), Instr(0x80, 0)}));
  // Triggering a checkable action outside an exclusive group toggles it, so choosing the checked
  // profile again must not end with its mark gone.
  EXPECT_EQ(CheckMarks(*form->Displaytyp1), (std::vector<bool>{false, true, false}));
}

// The edge case of the text transfer: #0A, B, an empty line and ü.
const std::vector<BusEvent> kTextSequence = Join({
    {Instr(0x80, 0), Data(0x00, 0), Data(0x41, 0)},
    Repeat(Data(0x20, 0), 25),
    {Instr(0xC0, 0), Data(0x42, 0)},
    Repeat(Data(0x20, 0), 26),
    {Instr(0x80, 1)},
    Repeat(Data(0x20, 1), 27),
    {Instr(0xC0, 1), Data(0xF5, 1)},
    Repeat(Data(0x20, 1), 26),
    {Instr(0x80, 0)},
});

// One user action that must start the text transfer; the name becomes the suffix of the test's
// name.
struct TransferWay {
  const char* name;
  std::function<void(TForm1&)> run;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const TransferWay& c, std::ostream* out) {
  *out << c.name;
}

class TextTransferTest : public MainWindowTest,
                         public ::testing::WithParamInterface<TransferWay> {};

TEST_P(TextTransferTest, SendsTheMemoLinesAsWindows1252) {
  Create();
  Show();
  form->Memo1->setPlainText(QString::fromUtf8("#0A\nB\n\nü"));
  port.Clear();
  GetParam().run(*form);
  EXPECT_EQ(Sent(), kTextSequence);
}

INSTANTIATE_TEST_SUITE_P(
    ByClickAndByEnter, TextTransferTest,
    ::testing::Values(TransferWay{"Click",
                                  [](TForm1& f) { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); }},
                      TransferWay{"EnterOnCheckBox",
                                  [](TForm1& f) { QTest::keyClick(f.CheckBox3, Qt::Key_Return); }},
                      TransferWay{"KeypadEnterOnSpinField",
                                  [](TForm1& f) {
                                    // Qt reports the keypad's key as Key_Enter, not Key_Return, so
                                    // it needs a case of its own.
                                    QTest::keyClick(f.SpinEdit2, Qt::Key_Enter, Qt::KeypadModifier);
                                  }},
                      TransferWay{"EnterOnTheButton",
                                  [](TForm1& f) { QTest::keyClick(f.BitBtn2, Qt::Key_Return); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The memo keeps Enter for itself, unlike the check box and the spin field, where the same key
// starts the transfer.
TEST_F(MainWindowTest, EnterInTheMemoStartsANewLineAndSendsNothing) {
  Create();
  Show();
  form->Memo1->setPlainText(QStringLiteral("ab"));
  port.Clear();
  QTest::keyClick(form->Memo1, Qt::Key_Return);
  EXPECT_EQ(form->Memo1->blockCount(), 2);
  EXPECT_TRUE(port.Accesses.empty());
}

TEST_F(MainWindowTest, EnterOnTheInitialiseButtonInitialises) {
  Create();
  Show();
  form->activateWindow();
  // A widget gets the keyboard focus only in an active window, so the wait must come before
  // setFocus().
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->BitBtn1->setFocus();
  port.Clear();
  QTest::keyClick(form->BitBtn1, Qt::Key_Return);
  const std::vector<BusEvent> sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  // 0x38 is the HD44780 function set for an 8-bit bus and two lines; controller 0 gets it first,
  // then controller 1.
  EXPECT_EQ(sent[0], Instr(0x38, 0));
  EXPECT_EQ(sent[1], Instr(0x38, 1));
}

TEST_F(MainWindowTest, InitialiseSendsTheUserCharactersThenTheCursorAddressAgain) {
  Create();
  Show();
  // Index 63 is the last of the 64 pattern bytes (8 characters of 8 rows), so its value must be
  // the last data sent to each controller.
  form->UserChars[63] = 0x15;
  port.Clear();
  QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  const std::vector<BusEvent> sent = Sent();
  // Guards the indices below: with fewer than three events, size() - 3 would wrap round to a huge
  // unsigned number.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[sent.size() - 3], Data(0x15, 0));
  EXPECT_EQ(sent[sent.size() - 2], Data(0x15, 1));
  EXPECT_EQ(sent.back(), Instr(0x80, 0)) << "row 1, column 1";
}

struct CheckBoxCase {
  const char* name;
  // A pointer to member, because the cases are built before any window exists; the test applies it
  // to its own form.
  QCheckBox* TForm1::*box;
  std::vector<BusEvent> expected;
};

void PrintTo(const CheckBoxCase& c, std::ostream* out) {
  *out << c.name;
}

class CheckBoxTest : public MainWindowTest, public ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(CheckBoxTest, AClickSendsExactlyTwoInstructions) {
  Create();
  Show();
  port.Clear();
  QTest::mouseClick((*form).*(GetParam().box), Qt::LeftButton);
  EXPECT_EQ(Sent(), GetParam().expected);
}

// Display control is 0x08 plus 0x04 for display on, 0x02 for the line cursor and 0x01 for
// blinking. The cursor stands in row 1, so controller 0 alone gets 0x0E or 0x0D while controller 1
// stays at 0x0C. Switching the display off reaches both as 0x08.
INSTANTIATE_TEST_SUITE_P(
    EachOfTheThree, CheckBoxTest,
    ::testing::Values(
        CheckBoxCase{"LineCursor", &TForm1::CheckBox1, {Instr(0x0E, 0), Instr(0x0C, 1)}},
        CheckBoxCase{"Blinking", &TForm1::CheckBox2, {Instr(0x0D, 0), Instr(0x0C, 1)}},
        CheckBoxCase{"DisplayOff", &TForm1::CheckBox3, {Instr(0x08, 0), Instr(0x08, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 3 is the first line of controller 1. Controller 0 loses its cursor (0x0C), controller 1
// shows it (0x0E), and the address 0x80 goes to controller 1 alone.
TEST_F(MainWindowTest, TheCursorOnRowThreeGoesToTheSecondController) {
  Create();
  Show();
  form->CheckBox1->setChecked(true);
  port.Clear();
  form->SpinEdit2->SetValue(3);
  EXPECT_EQ(Sent(), (std::vector<BusEvent>{Instr(0x0C, 0), Instr(0x0E, 1), Instr(0x80, 1)}));
}

TEST_F(MainWindowTest, UserCharactersAfterOkAreUploadedToBothControllers) {
  Create();
  Show();
  // Stands in for the dialog: it edits the set it is handed, and returning true means OK.
  form->RunCharDefForm = [](UserCharSet& chars) {
    chars[0] = 0x11;
    chars[1] = 0x0A;
    return true;
  };
  port.Clear();
  form->BenutzerdefinierteZeichen1->trigger();
  const std::vector<BusEvent> sent = Sent();
  // Two instructions set the CGRAM address to 0, then 64 bytes go to each of two controllers in
  // turn (128), and one instruction returns to the cursor.
  ASSERT_EQ(sent.size(), 2u + 128u + 1u);
  EXPECT_EQ(sent[0], Instr(0x40, 0));
  EXPECT_EQ(sent[1], Instr(0x40, 1));
  EXPECT_EQ(sent[2], Data(0x11, 0));
  EXPECT_EQ(sent[3], Data(0x11, 1));
  EXPECT_EQ(sent[4], Data(0x0A, 0));
  // The counters are back in DDRAM, at the cursor.
  EXPECT_EQ(sent.back(), Instr(0x80, 0));
  EXPECT_EQ(form->UserChars[0], 0x11);
}

// The address is 0x80, plus 0x40 for a controller's second line, plus the column less one. Column
// 5, row 2 gives 0xC4 on controller 0; column 27, row 4 gives 0xDA on controller 1.
TEST_F(MainWindowTest, UserCharactersAfterOkReturnTheCursorWhereTheFieldsSay) {
  struct Case {
    int column, row;
    std::vector<BusEvent> tail;  // after the 64th pair of rows
  };
  const Case cases[] = {
      {5, 2, {Instr(0xC4, 0)}},
      {27, 4, {Instr(0xDA, 1)}},
  };
  Create();
  Show();
  // OK without a change still uploads the full set, so the number of events stays the same.
  form->RunCharDefForm = [](UserCharSet&) { return true; };
  for (const Case& c : cases) {
    form->SpinEdit1->SetValue(c.column);
    form->SpinEdit2->SetValue(c.row);
    port.Clear();
    form->BenutzerdefinierteZeichen1->trigger();
    const std::vector<BusEvent> sent = Sent();
    // Must stop the test on a mismatch, since begin() + 130 below would pass the end of a shorter
    // sequence.
    ASSERT_EQ(sent.size(), 2u + 128u + c.tail.size()) << c.column << "/" << c.row;
    EXPECT_EQ(std::vector<BusEvent>(sent.begin() + 130, sent.end()), c.tail);
  }
}

// Cancel sends nothing at all, not even the cursor address that ends an upload.
TEST_F(MainWindowTest, UserCharactersAfterCancelSendNothing) {
  Create();
  Show();
  form->RunCharDefForm = [](UserCharSet&) { return false; };
  port.Clear();
  form->BenutzerdefinierteZeichen1->trigger();
  EXPECT_TRUE(port.Accesses.empty());
}

}  // namespace
}  // namespace lcdbench
