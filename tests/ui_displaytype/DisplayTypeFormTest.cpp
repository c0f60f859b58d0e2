// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's work: layouts fill the tables, the user's own tables are
// edited cell by cell, the checks before saving, the preview glass.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <string>
#include <vector>

#include "display/ModuleLayouts.h"
#include "sim/SimulatedModule.h"
#include "tests/settings/SameProfile.h"
#include "ui/DisplayTypeForm.h"
#include "ui/LcdView.h"

namespace lcdbench {
namespace {

using testing::ExpectSameProfile;

// Drives the display type editor through its own widgets, without showing a window, and checks the
// profile and the messages that come back. The fixture puts a function in place of the form's
// message box: it records icon and text in messages and returns answer, so a refusal or a question
// can be checked without a box waiting for a click. A test calls Fill first, then changes widgets,
// then reads Result() or presses OK through Ok(). The messages pile up over several presses, so a
// test that counts them again has to clear them in between.
struct Message {
  QMessageBox::Icon icon;
  QString text;
};

class DisplayTypeFormTest : public ::testing::Test {
 protected:
  DisplayTypeFormTest() {
    // The function reads answer when it is called, not when it is installed, so a test can change
    // the reply between two presses of OK.
    form.ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                              QMessageBox::StandardButtons) {
      messages.push_back({icon, text});
      return answer;
    };
  }

  // The box carries each layout as an int in its item data, so the lookup does not depend on the
  // order of the entries. Selecting the layout already shown changes no index, and Qt then emits
  // no currentIndexChanged.
  void SelectLayout(ModuleLayout layout) {
    form.LayoutBox->setCurrentIndex(form.LayoutBox->findData(static_cast<int>(layout)));
  }

  // OK pressed: whether the dialog closed.
  bool Ok() {
    // A dialog keeps its last result. Without this reset, a refused press after an accepted one
    // would still read Accepted; the test of addresses outside the map presses OK in just that
    // order.
    form.setResult(QDialog::Rejected);
    form.OkButton->click();
    return form.result() == QDialog::Accepted;
  }

  TDisplayTypeForm form;
  std::vector<Message> messages;
  // No is the default, so a question about addresses outside the map keeps the dialog open unless
  // the test sets Yes.
  QMessageBox::StandardButton answer = QMessageBox::No;
};

TEST_F(DisplayTypeFormTest, EditingWithoutChangesGivesTheProfileBack) {
  DisplayProfile profile = BuiltInProfile();
  // 27 x 4 shows positions 0 to 107, so entry 150 has no cell in the table and can only survive by
  // being carried along.
  profile.CharAdr[150] = 9;  // unused entries are carried
  // 0x3B is 0x38 with the two lowest bits set, which the HD44780's function set command ignores. A
  // byte rebuilt from the three check boxes alone would come back as 0x38.
  profile.DispInit = 0x3B;   // bits beyond the three choices stay
  form.Fill(profile, {"WD-C2704M-1HNN"}, false);
  EXPECT_EQ(form.Layout(), ModuleLayout::L27x4);
  EXPECT_EQ(form.Controllers(), 2);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Displaytyp bearbeiten"));
  EXPECT_EQ(form.DispInitLabel->text(), QStringLiteral("Byte: 59 = 0x3B"));
  ExpectSameProfile(form.Result(), profile);
  EXPECT_TRUE(Ok());
  EXPECT_TRUE(messages.empty());
}

TEST_F(DisplayTypeFormTest, ANewTypeStartsAsA16x2WithoutNameOrTexts) {
  form.Fill(NewDisplayTypeProfile(), {"A"}, true);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Neuer Displaytyp"));
  EXPECT_EQ(form.Layout(), ModuleLayout::L16x2);
  EXPECT_EQ(form.NameEdit->text(), QString());
  EXPECT_TRUE(form.EightBitBox->isChecked());
  EXPECT_TRUE(form.TwoLinesBox->isChecked());
  EXPECT_FALSE(form.LargeFontBox->isChecked());
  // 0x38 is the command bit 0x20 plus 0x10 for eight bits and 0x08 for two lines; the large font's
  // 0x04 stays clear.
  EXPECT_EQ(form.Result().DispInit, 0x38);
  EXPECT_EQ(form.PositionsTable->rowCount(), 2);
  EXPECT_EQ(form.PositionsTable->columnCount(), 16);
}

TEST_F(DisplayTypeFormTest, ALayoutFillsTablesGeometryControllersAndTheLineMode) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  SelectLayout(ModuleLayout::L40x4);
  DisplayProfile expected;
  ApplyModuleLayout(ModuleLayout::L40x4, expected);
  EXPECT_EQ(form.Result().CharAdr, expected.CharAdr);
  EXPECT_EQ(form.Result().CharCtrl, expected.CharCtrl);
  EXPECT_EQ(form.ColumnsSpin->value(), 40);
  EXPECT_EQ(form.RowsSpin->value(), 4);
  EXPECT_EQ(form.Controllers(), 2);
  EXPECT_FALSE(form.ColumnsSpin->isEnabled());
  // A cell reads controller:address, the address in hex. Row 3 starts the second controller at 00;
  // the last cell of row 2 is 0x40 + 39 = 0x67 on the first.
  EXPECT_EQ(form.PositionsTable->item(2, 0)->text(), QStringLiteral("1:00"));
  EXPECT_EQ(form.PositionsTable->item(1, 39)->text(), QStringLiteral("0:67"));
  EXPECT_FALSE(form.PositionsTable->item(0, 0)->flags() & Qt::ItemIsEditable);

  // A layout with one row also clears the line bit: 0x38 without 0x08 is 0x30, decimal 48.
  SelectLayout(ModuleLayout::L20x1);
  EXPECT_FALSE(form.TwoLinesBox->isChecked());
  EXPECT_EQ(form.Result().DispInit, 0x30);
  EXPECT_EQ(form.Controllers(), 1);
  EXPECT_EQ(form.DispInitLabel->text(), QStringLiteral("Byte: 48 = 0x30"));
}

TEST_F(DisplayTypeFormTest, OwnTablesAreEditedCellByCell) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  SelectLayout(ModuleLayout::Custom);
  EXPECT_TRUE(form.ColumnsSpin->isEnabled());
  // The index is 1 * 16 + 2 = 18. The pointer is used again after each edit, so the form has to
  // rewrite the item's text in place: QTableWidget deletes an item that is replaced, and the
  // pointer would dangle.
  QTableWidgetItem* cell = form.PositionsTable->item(1, 2);  // position 18
  ASSERT_TRUE(cell->flags() & Qt::ItemIsEditable);
  // Blanks around the parts and lower-case hex digits are accepted; the cell is then rewritten in
  // the usual form, "1:4F".
  cell->setText(QStringLiteral(" 1 : 4f "));
  EXPECT_EQ(form.Result().CharCtrl[18], 1);
  EXPECT_EQ(form.Result().CharAdr[18], 0x4F);
  EXPECT_EQ(cell->text(), QStringLiteral("1:4F"));
  // A mistyped cell shows the tables again.
  cell->setText(QStringLiteral("zwei"));
  EXPECT_EQ(cell->text(), QStringLiteral("1:4F"));
  EXPECT_EQ(form.Result().CharAdr[18], 0x4F);
  EXPECT_EQ(form.Layout(), ModuleLayout::Custom);
}

TEST_F(DisplayTypeFormTest, OwnGeometryKeepsTheCellsThatStay) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  SelectLayout(ModuleLayout::Custom);
  // At 16 columns this cell is position 19, at 20 columns it is position 23. Cells are therefore
  // kept by row and column, not by their index in the table.
  form.PositionsTable->item(1, 3)->setText(QStringLiteral("0:10"));
  form.ColumnsSpin->setValue(20);
  form.RowsSpin->setValue(4);
  const DisplayProfile result = form.Result();
  EXPECT_EQ(result.TxtResX, 20);
  EXPECT_EQ(result.TxtResY, 4);
  EXPECT_EQ(result.CharAdr[20 + 3], 0x10);        // row 2, column 4 kept
  EXPECT_EQ(result.CharAdr[20 + 16], 0x40 + 16);  // row 2, column 17: new, usual
  EXPECT_EQ(result.CharAdr[3 * 20], 0x40 + 20);   // row 4: the second pair
  EXPECT_EQ(form.PositionsTable->columnCount(), 20);
  // Two controllers share the rows out anew.
  form.ControllersBox->setCurrentIndex(form.ControllersBox->findData(2));
  // With two controllers, row 3 (position 40) moves to the second one. The new sharing out also
  // replaces the cell edited by hand: 0x10 becomes the usual 0x40 + 3 = 0x43.
  EXPECT_EQ(form.Result().CharCtrl[2 * 20], 1);
  EXPECT_EQ(form.Result().CharAdr[20 + 3], 0x43);
}

struct RefusedName {
  std::string typed;
  std::string message;  // the start of what the user reads
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedName. Without it, a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const RefusedName& c, std::ostream* os) {
  *os << c.typed;
}

class RefusedNameTest : public DisplayTypeFormTest,
                        public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNameTest, StaysOpenAndSaysWhy) {
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "Tisch";
  // The names in use come as Windows-1252 bytes, where 0xDF is "ß", while the typed names are
  // UTF-8. The case "groß" is found only if both are brought to one encoding and compared without
  // regard to case.
  form.Fill(profile, {"Tisch", "Gro\xDF", "16x2"}, false);
  form.NameEdit->setText(QString::fromUtf8(GetParam().typed.c_str()));
  EXPECT_FALSE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8(GetParam().message.c_str())))
      << messages[0].text.toStdString();
}

// The cases are named n0, n1 and so on because a test name may hold only ASCII letters, digits and
// underscores, and the typed names are partly empty or contain blanks and brackets.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(RefusedName{"", "Bitte geben Sie einen Namen"},
                      RefusedName{"COMMON", "„COMMON“ ist der Name eines Abschnitts"},
                      RefusedName{"userdefchars", "„userdefchars“ ist der Name eines Abschnitts"},
                      RefusedName{"16X2", "Einen Displaytyp „16X2“ gibt es schon"},
                      RefusedName{"groß", "Einen Displaytyp „groß“ gibt es schon"},
                      RefusedName{"[x", "Der Name darf weder"},
                      RefusedName{"x]", "Der Name darf weder"},
                      RefusedName{"a=b", "Der Name darf weder"},
                      RefusedName{"a\nb", "Der Name darf weder"},
                      RefusedName{" Tisch", "Der Name darf nicht mit einem Leerzeichen"},
                      RefusedName{"Tisch ", "Der Name darf nicht mit einem Leerzeichen"},
                      RefusedName{"Ω-Modul", "Der Name enthält Zeichen"}),
    [](const auto& info) { return "n" + std::to_string(info.index); });

TEST_F(DisplayTypeFormTest, GROSSIsAnotherNameThanGrossWithSharpS) {
  // The file's lookup folds case letter by letter: "ß" has no upper case.
  form.Fill(NewDisplayTypeProfile(), {"Gro\xDF"}, true);
  // Full Unicode upper-casing, as in QString::toUpper, makes "GROSS" out of "Groß"; a comparison
  // built on it would refuse this name as taken.
  form.NameEdit->setText(QStringLiteral("GROSS"));
  EXPECT_TRUE(Ok());
}

TEST_F(DisplayTypeFormTest, ItsOwnNameInOtherLetterCaseIsAccepted) {
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "Tisch";
  form.Fill(profile, {"Tisch", "16x2"}, false);
  // "TISCH" matches the listed "Tisch" but for its case, which is refused for the name of another
  // type. The name the profile came with must not count as taken while it is edited.
  form.NameEdit->setText(QStringLiteral("TISCH"));
  EXPECT_TRUE(Ok());
  EXPECT_EQ(form.Result().DisplayType, "TISCH");
}

TEST_F(DisplayTypeFormTest, MoreThan160PositionsAreRefused) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  form.NameEdit->setText(QStringLiteral("Breit"));
  SelectLayout(ModuleLayout::Custom);
  // 27 x 6 = 162 is just over the limit. The single message shows that this refusal ends the check
  // before the question about addresses is asked.
  form.ColumnsSpin->setValue(27);
  form.RowsSpin->setValue(6);
  EXPECT_FALSE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QString::fromUtf8("Ein Displaytyp hat 1 bis 160 Positionen: "
                                                "27 Spalten × 6 Zeilen sind 162."));
  // 135 positions pass this check; the usual tables of 27 columns run past
  // the map, which the user may keep.
  form.RowsSpin->setValue(5);
  // The refusal above is still in the list; left there, the count below would be 2.
  messages.clear();
  answer = QMessageBox::Yes;
  EXPECT_TRUE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Question);
}

TEST_F(DisplayTypeFormTest, AnAddressOutsideTheMapIsPointedOutAndMayBeKept) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  form.NameEdit->setText(QStringLiteral("Neu"));
  SelectLayout(ModuleLayout::L16x2);
  form.TwoLinesBox->setChecked(false);  // 0x40 ... 0x4F stay in the one-line map
  EXPECT_TRUE(Ok());
  SelectLayout(ModuleLayout::Custom);
  form.PositionsTable->item(0, 2)->setText(QStringLiteral("0:30"));
  // This step is what puts 0x30 outside: it lies within the one-line map 0x00-0x4F, but in the gap
  // between 0x27 and 0x40 of the two-line map.
  form.TwoLinesBox->setChecked(true);

  answer = QMessageBox::No;
  EXPECT_FALSE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Question);
  EXPECT_EQ(messages[0].text,
            QString::fromUtf8("Im zweizeiligen Modus hat ein Controller die Adressen 0x00-0x27 "
                              "und 0x40-0x67; außerhalb davon liegen:\n"
                              "Zeile 1, Spalte 3: Controller 1, Adresse 0x30\n\n"
                              "Trotzdem speichern?"));
  // After a No, the first cell named in the question becomes the current one, so the user can
  // correct it at once.
  EXPECT_EQ(form.PositionsTable->currentRow(), 0);
  EXPECT_EQ(form.PositionsTable->currentColumn(), 2);

  answer = QMessageBox::Yes;
  EXPECT_TRUE(Ok());
  EXPECT_EQ(form.Result().CharAdr[2], 0x30);
}

// The message counts the controllers from 1, as the rest of the program
// does; the cells keep the settings file's 0 and 1.
TEST_F(DisplayTypeFormTest, TheSecondControllerIsNamedController2) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  form.NameEdit->setText(QStringLiteral("Neu"));
  // 27x4 brings the second controller; Custom then unlocks the cells for editing.
  SelectLayout(ModuleLayout::L27x4);
  SelectLayout(ModuleLayout::Custom);
  form.PositionsTable->item(2, 0)->setText(QStringLiteral("1:30"));
  EXPECT_FALSE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  // The line breaks at both ends make sure that this is a whole line of the message and not part
  // of a longer one.
  EXPECT_TRUE(messages[0].text.contains(
      QString::fromUtf8("\nZeile 3, Spalte 1: Controller 2, Adresse 0x30\n")))
      << messages[0].text.toStdString();
  EXPECT_EQ(form.PositionsTable->item(2, 0)->text(), QStringLiteral("1:30"));
}

TEST_F(DisplayTypeFormTest, ManyAddressesOutsideAreCounted) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  form.NameEdit->setText(QStringLiteral("Neu"));
  SelectLayout(ModuleLayout::L40x2);
  form.TwoLinesBox->setChecked(false);  // row 2 at 0x40 ... 0x67: 0x50 on are outside
  EXPECT_FALSE(Ok());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8(
      "Im einzeiligen Modus hat ein Controller die Adressen 0x00-0x4F; außerhalb davon liegen:\n"
      "Zeile 2, Spalte 17: Controller 1, Adresse 0x50\n")));
  // 0x50 to 0x67 are 24 addresses: five are written out and the other 19 only counted.
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("und 19 weitere Positionen")));
}

TEST_F(DisplayTypeFormTest, TextsAreCarriedAsWindows1252) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  form.TextEdits[0]->setText(QString::fromUtf8(" Größe #1"));
  form.TextEdits[7]->setText(QStringLiteral("acht"));
  // The literal is split because "e" is a hex digit: in one piece, \xDF and the "e" after it would
  // be read as the single escape \xDFe.
  EXPECT_EQ(form.Result().Texts[0],
            " Gr\xF6\xDF"
            "e #1");
  EXPECT_EQ(form.Result().Texts[7], "acht");
  EXPECT_EQ(form.TextLabels[7]->buddy(), form.TextEdits[7]);
}

// The preview glass holds the pattern as the edited tables place it.
TEST_F(DisplayTypeFormTest, ThePreviewShowsThePositionsPatternThroughTheTables) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  SelectLayout(ModuleLayout::L20x4);
  // The reference is held across the changes of layout below, so the form has to keep the same
  // simulated controller and not build a new one.
  const Hd44780& controller = form.PreviewModule().Controller(0);
  const auto at = [&controller](std::uint8_t address) {
    return controller.Ddram()[controller.DdramIndex(address)];
  };
  EXPECT_EQ(at(0x00), '1');
  EXPECT_EQ(at(0x40), 'A');
  // On 20x4, row 3 continues the line of row 1 at 0x14 = 20, and row 4 that of row 2 at 0x54 =
  // 0x40 + 20. Its last cell, 0x54 + 19 = 0x67, is the end of the two-line map.
  EXPECT_EQ(at(0x14), 'K');
  EXPECT_EQ(at(0x54 + 19), 'j');
  EXPECT_EQ(controller.LostBytes(), 0);

  SelectLayout(ModuleLayout::L20x2);
  SelectLayout(ModuleLayout::Custom);
  // 20x2 uses 0x00-0x13 and 0x40-0x53, so 0x20 is free and the "1" found there can only come from
  // this edit.
  form.PositionsTable->item(0, 0)->setText(QStringLiteral("0:20"));
  EXPECT_EQ(at(0x20), '1');
  EXPECT_EQ(at(0x00), ' ') << "cleared at the initialisation";
  SelectLayout(ModuleLayout::L40x4);
  // Row 4 of 40x4 is the second line of the second controller, hence 0x40 there.
  EXPECT_EQ(form.PreviewModule()
                .Controller(1)
                .Ddram()[form.PreviewModule().Controller(1).DdramIndex(0x40)],
            'a');
  EXPECT_EQ(controller.LostBytes(), 0);
}

// A module with one controller shows no line of a second under the
// preview glass; one with two shows both.
TEST_F(DisplayTypeFormTest, ThePreviewListsTheControllersTheLayoutAddresses) {
  form.Fill(NewDisplayTypeProfile(), {}, true);
  const struct {
    ModuleLayout layout;
    int lines;
  } cases[] = {{ModuleLayout::L8x1, 1},
               {ModuleLayout::L16x1, 1},
               {ModuleLayout::L20x4, 1},
               {ModuleLayout::L27x4, 2},
               {ModuleLayout::L40x4, 2}};
  // One form runs through all cases without a new Fill, so the count of lines has to follow each
  // change of layout.
  for (const auto& c : cases) {
    SelectLayout(c.layout);
    EXPECT_EQ(form.Preview->StatusLineCount(), c.lines) << LayoutInfo(c.layout).Name;
  }
}

TEST_F(DisplayTypeFormTest, ShowOnDisplayHandsOverTheTablesBeingEdited) {
  std::vector<DisplayProfile> shown;
  // The form outlives shown, which is captured by reference, so the function must not be called
  // once the test body has ended.
  form.ShowOnDisplay = [&shown](const DisplayProfile& profile) { shown.push_back(profile); };
  form.Fill(NewDisplayTypeProfile(), {}, true);
  SelectLayout(ModuleLayout::L24x2);
  form.ShowButton->click();
  ASSERT_EQ(shown.size(), 1u);
  ExpectSameProfile(shown[0], form.Result());
  EXPECT_EQ(shown[0].TxtResX, 24);
  EXPECT_EQ(form.result(), QDialog::Rejected) << "the dialog stays open";
}

}  // namespace
}  // namespace lcdbench
