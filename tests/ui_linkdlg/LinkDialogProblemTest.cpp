// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input in the link dialog: OK leaves it open with everything typed,
// the field that does not fit is marked and holds the focus, and the line
// below the page says in people's words what is wrong and what is allowed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bus/LinkText.h"
#include "tests/ui_linkdlg/ParsedLink.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LinkDialog.h"
#include "ui/LinkDialogFields.h"
#include "ui/LinkFieldText.h"

namespace lcdbench {
namespace {

// The line numbers matter to the cases below: 25 and 24 are taken by RS and the first E, so typing
// one of them into another field makes a duplicate. kGpioFree leaves R/W out.
constexpr const char* kGpio = "gpio:gpiochip0:rs=25:e=24:rw=22:d=23,17,18,21";
constexpr const char* kGpioFree = "gpio:gpiochip0:rs=25:e=24:d=23,17,18,21";
constexpr const char* kI2c = "i2c:/dev/i2c-1:0x27";

// Pointers to members let the table name a field before any dialog exists. Field and Typed use the
// combo box only when the line edit pointer is null, so each case has to set one of the two.
struct ProblemCase {
  const char* name;
  const char* start;
  QLineEdit* TLinkDialog::*field;  // the line edit typed into, or
  QComboBox* TLinkDialog::*box;    // the combo box typed into
  const char* typed;
  const char* said;  // the whole line below the page
};

void PrintTo(const ProblemCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkDialogProblem : public testing::TestWithParam<ProblemCase> {
 protected:
  // The casts give both branches the common type QWidget*; the conditional operator finds none by
  // itself for a line edit and a combo box.
  QWidget* Field() const {
    const ProblemCase& c = GetParam();
    return c.field != nullptr ? static_cast<QWidget*>(dialog.*c.field)
                              : static_cast<QWidget*>(dialog.*c.box);
  }
  QString Typed() const {
    const ProblemCase& c = GetParam();
    return c.field != nullptr ? (dialog.*c.field)->text() : (dialog.*c.box)->currentText();
  }
  TLinkDialog dialog;
};

TEST_P(LinkDialogProblem, StaysOpenMarksTheFieldAndSaysWhatIsAllowed) {
  const ProblemCase& c = GetParam();
  dialog.Fill(Parsed(c.start));
  dialog.show();
  QApplication::processEvents();
  // The palette is taken before anything is typed, so the test can tell both that the mark changes
  // the background and that the old colour comes back.
  const QPalette before = Field()->palette();
  if (c.field != nullptr) {
    (dialog.*c.field)->setText(QString::fromUtf8(c.typed));
  } else {
    (dialog.*c.box)->setEditText(QString::fromUtf8(c.typed));
  }
  dialog.OkButton->click();
  QApplication::processEvents();

  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
  // A dialog starts with the result Rejected, so this alone says only that OK was not accepted;
  // the check above shows that it is still open.
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Typed(), QString::fromUtf8(c.typed)) << "what was typed stays";
  EXPECT_EQ(dialog.MarkedField(), Field());
  EXPECT_NE(Field()->palette().color(QPalette::Base), before.color(QPalette::Base))
      << "the field is marked";
  // focusWidget() of the dialog gives the child that last took the focus, even if the window is
  // not the active one, so the check does not depend on the desktop.
  EXPECT_EQ(dialog.focusWidget(), Field()) << "the focus is on the field";
  EXPECT_TRUE(dialog.ProblemLabel->isVisible());
  EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), c.said);
  // The whole reason shows, between the page and the buttons.
  const QLabel& said = *dialog.ProblemLabel;
  // The label wraps its text. If it were lower than the wrapped text needs at this width, the last
  // line would be cut off.
  EXPECT_GE(said.height(), said.heightForWidth(said.width()));
  const QRect inDialog(said.mapTo(&dialog, QPoint(0, 0)), said.size());
  EXPECT_TRUE(dialog.rect().contains(inDialog));
  EXPECT_LE(inDialog.bottom(), dialog.OkButton->geometry().top());
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/linkdialog-problem-") +
                       QString::fromUtf8(c.name) + QStringLiteral(".png"));
  }

  // Put right, the mark and the reason go, and OK closes the dialog.
  dialog.Fill(Parsed(c.start));
  // Filling the dialog again is enough to clear the mark, the reason and the colour; OK is clicked
  // only after that has been checked.
  EXPECT_EQ(dialog.MarkedField(), nullptr);
  EXPECT_FALSE(dialog.ProblemLabel->isVisible());
  EXPECT_EQ(Field()->palette().color(QPalette::Base), before.color(QPalette::Base));
  dialog.OkButton->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

// The sentence is compared whole, so a change of wording in the dialog has to be made here too.
// Near cases keep the branches apart: "1,x,3,4" names the one bad part, while "1,,3,4" has an
// empty part and quotes the whole list; 0x50 is a number outside both ranges, while "27h" is no
// number at all. A blank as chip name counts as nothing typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkDialogProblem,
    testing::Values(
        ProblemCase{"RsNotALine", kGpio, &TLinkDialog::RsEdit, nullptr, "x",
                    "RS: „x“ ist keine Leitungsnummer - erlaubt sind 0 bis 1023."},
        ProblemCase{"RsMissing", kGpio, &TLinkDialog::RsEdit, nullptr, "",
                    "RS: Bitte eine Leitungsnummer angeben - erlaubt sind 0 bis 1023."},
        ProblemCase{"LineBeyondTheLast", kGpio, &TLinkDialog::EEdit, nullptr, "2000",
                    "E (Controller 1): „2000“ ist keine Leitungsnummer - erlaubt sind 0 bis "
                    "1023."},
        ProblemCase{"SecondEnableNotALine", kGpio, &TLinkDialog::E2Edit, nullptr, "E2",
                    "E (Controller 2): „E2“ ist keine Leitungsnummer - erlaubt sind 0 bis "
                    "1023, oder leer, wenn es nur einen Controller gibt."},
        ProblemCase{"ReadWriteNotALine", kGpio, &TLinkDialog::RwEdit, nullptr, "-1",
                    "R/W: „-1“ ist keine Leitungsnummer - erlaubt sind 0 bis 1023, oder leer, "
                    "wenn R/W fest auf Schreiben liegt."},
        ProblemCase{"DataLineNotALine", kGpio, &TLinkDialog::DataEdit, nullptr, "1,x,3,4",
                    "Datenleitungen: „x“ ist keine Leitungsnummer - erlaubt sind 0 bis 1023."},
        ProblemCase{"DataLinesWithAGap", kGpio, &TLinkDialog::DataEdit, nullptr, "1,,3,4",
                    "Datenleitungen: „1,,3,4“ sind keine Leitungsnummern - erlaubt sind vier "
                    "(D4-D7) oder acht (D0-D7) Leitungsnummern von 0 bis 1023, durch Kommas "
                    "getrennt."},
        ProblemCase{"DataLinesWithoutCommas", kGpio, &TLinkDialog::DataEdit, nullptr, "1 2 3 4",
                    "Datenleitungen: „1 2 3 4“ sind keine Leitungsnummern - erlaubt sind vier "
                    "(D4-D7) oder acht (D0-D7) Leitungsnummern von 0 bis 1023, durch Kommas "
                    "getrennt."},
        ProblemCase{"ThreeDataLines", kGpio, &TLinkDialog::DataEdit, nullptr, "3,4,5",
                    "Datenleitungen: „3,4,5“ sind 3 Leitungen - erlaubt sind vier (D4-D7) oder "
                    "acht (D0-D7) Leitungsnummern von 0 bis 1023, durch Kommas getrennt."},
        ProblemCase{"DataLineIsRs", kGpio, &TLinkDialog::DataEdit, nullptr, "25,4,5,6",
                    "Datenleitungen: Leitung 25 ist schon RS - jede Leitung darf nur einmal "
                    "vorkommen."},
        ProblemCase{"DataLineTwice", kGpioFree, &TLinkDialog::DataEdit, nullptr, "4,5,4,6",
                    "Datenleitungen: Leitung 4 steht zweimal darin - jede Leitung darf nur "
                    "einmal vorkommen."},
        ProblemCase{"SecondEnableIsTheFirst", kGpio, &TLinkDialog::E2Edit, nullptr, "24",
                    "E (Controller 2): Leitung 24 ist schon E (Controller 1) - jede Leitung "
                    "darf nur einmal vorkommen."},
        ProblemCase{"NoChip", kGpio, &TLinkDialog::ChipEdit, nullptr, " ",
                    "Chip: Bitte den GPIO-Chip angeben - erlaubt sind sein Name, sein Pfad "
                    "oder seine Nummer, z. B. gpiochip0."},
        ProblemCase{"ChipWithAColon", kGpio, &TLinkDialog::ChipEdit, nullptr, "gpiochip0:1",
                    "Chip: „gpiochip0:1“ enthält einen Doppelpunkt - erlaubt sind Name, Pfad "
                    "oder Nummer des Chips, z. B. gpiochip0."},
        ProblemCase{"NoExpanderAddress", kI2c, nullptr, &TLinkDialog::AddressBox, "0x50",
                    "Adresse: „0x50“ ist keine Adresse eines PCF8574 - erlaubt sind 0x20 bis "
                    "0x27 (PCF8574) und 0x38 bis 0x3F (PCF8574A)."},
        ProblemCase{"AddressNotANumber", kI2c, nullptr, &TLinkDialog::AddressBox, "27h",
                    "Adresse: „27h“ ist keine Zahl - erlaubt sind 0x20 bis 0x27 (PCF8574) und "
                    "0x38 bis 0x3F (PCF8574A)."},
        ProblemCase{"NoAddress", kI2c, nullptr, &TLinkDialog::AddressBox, "",
                    "Adresse: Bitte die Adresse des Bausteins angeben - erlaubt sind 0x20 bis "
                    "0x27 (PCF8574) und 0x38 bis 0x3F (PCF8574A)."},
        ProblemCase{"NoBus", kI2c, nullptr, &TLinkDialog::BusBox, "",
                    "Bus: Bitte den I²C-Bus angeben, z. B. /dev/i2c-1 - „Suchen“ listet die "
                    "vorhandenen."}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// Whatever is typed next into the marked field takes the mark and the
// reason away: they would be stale.
TEST(LinkDialogProblemMark, GoesWithTheNextEdit) {
  TLinkDialog dialog;
  dialog.Fill(Parsed(kGpio));
  dialog.RsEdit->setText(QStringLiteral("x"));
  // accept() is called directly and the dialog is never shown, so the mark has to be set without a
  // visible window.
  dialog.accept();
  ASSERT_EQ(dialog.MarkedField(), dialog.RsEdit);
  dialog.RsEdit->setFocus();
  dialog.RsEdit->end(false);
  // The text is changed as by keystrokes, "x" to nothing to "7", instead of being replaced as a
  // whole with setText.
  dialog.RsEdit->backspace();
  dialog.RsEdit->insert(QStringLiteral("7"));
  EXPECT_EQ(dialog.MarkedField(), nullptr);
  EXPECT_TRUE(dialog.ProblemLabel->text().isEmpty());
}

// "Pin-Belegung erkennen" needs an expander's address as OK does: the same
// mark and words, and no detection.
TEST(LinkDialogProblemMark, ErkennenMarksTheAddressAndDetectsNothing) {
  TLinkDialog dialog;
  dialog.Fill(Parsed(kI2c));
  bool detected = false;
  // The hook stands in for the real detection and only notes that it was called, so no hardware is
  // needed and a call despite the bad address is noticed.
  dialog.DetectPinMap = [&detected](const LinkSettings&) {
    detected = true;
    return PinMapDetection{};
  };
  dialog.AddressBox->setEditText(QStringLiteral("0x50"));
  dialog.ErkennenClick();
  EXPECT_FALSE(detected);
  EXPECT_EQ(dialog.MarkedField(), dialog.AddressBox);
  // Only the beginning is compared; the case NoExpanderAddress above checks the full sentence for
  // the same input.
  EXPECT_TRUE(dialog.ProblemLabel->text().startsWith(QString::fromUtf8("Adresse: „0x50“")))
      << dialog.ProblemLabel->text().toStdString();
}

// The words of the one problem the dialog's list can no longer produce (a
// second E on a used pin), which a caller handing in other fields meets.
TEST(LinkFieldText, SecondEnableOnAUsedPinNamesThePinsAllowed) {
  I2cFields fields;
  fields.Bus = "/dev/i2c-1";
  fields.Address = "0x27";
  // The rest of the wiring keeps its defaults, so pin 2 is claimed twice. The message counts pins
  // the same way and calls it P2.
  fields.Wiring.SecondEnable = 2;  // the standard map's E
  const LinkFieldsRead read = ReadI2cFields(fields);
  // The reader gives either settings or a problem. The problem's text is worth reading only once
  // the settings are known to be absent.
  ASSERT_FALSE(read.Settings);
  EXPECT_EQ(LinkFieldProblemText(read.Problem).toStdString(),
            "Zweites E: P2 trägt schon ein Signal der Pin-Belegung - erlaubt sind „keines“ und "
            "P3.");
}

// Blanks beside the commas and around the list are as typed by people,
// not a fault.
TEST(LinkFieldText, BlanksBesideTheCommasAreNoFault) {
  GpioFields fields;
  fields.Chip = "gpiochip0";
  fields.Rs = " 25";
  fields.Enable = "24 ";
  // Blanks and a tab stand before and after the numbers, but commas still separate them, so the
  // list reads as 23, 17, 18, 22. Blanks alone do not separate: "1 2 3 4" is refused in the cases
  // above.
  fields.Data = " 23, 17 ,18,\t22 ";
  const LinkFieldsRead read = ReadGpioFields(fields);
  // This has to stop the test on failure, since the lines below dereference the settings.
  ASSERT_TRUE(read.Settings) << LinkFieldProblemText(read.Problem).toStdString();
  EXPECT_EQ(read.Settings->Gpio.Data, (std::vector<int>{23, 17, 18, 22}));
  EXPECT_EQ(read.Settings->Gpio.Rs, 25);
}

// The real dialog in its own modal loop, as the window runs it: bad input
// keeps it open with the input, no switch happens and no message box
// pops up; put right, OK switches.
class LinkDialogModalTest : public MainWindowTest {};

TEST_F(LinkDialogModalTest, OkOnBadInputKeepsTheDialogAndWhatWasTyped) {
  Create();
  QString saidFirst;
  bool stayedOpen = false;
  QString typedAfterwards;
  // The steps are queued before the action is triggered, because the trigger then sits in the
  // dialog's modal loop, and that loop runs them. The captured locals live on until the loop has
  // ended.
  QTimer::singleShot(0, [&] {
    auto* dialog = form->findChild<TLinkDialog*>();
    // A failure here leaves only the lambda. The test goes on after the trigger and then fails on
    // stayedOpen, which is still false.
    ASSERT_NE(dialog, nullptr);
    dialog->KindBox->setCurrentIndex(
        dialog->KindBox->findData(static_cast<int>(TLinkDialog::Entry::SimulatedGpio)));
    dialog->RsEdit->setText(QStringLiteral("x"));
    dialog->OkButton->click();
    QApplication::processEvents();
    // What the dialog shows is copied into locals now, because the second OK closes it and the
    // checks come after that.
    stayedOpen = dialog->isVisible();
    saidFirst = dialog->ProblemLabel->text();
    typedAfterwards = dialog->RsEdit->text();
    // 0 is the lowest line number allowed. Nothing after the next click closes the dialog, so this
    // has to be a value that OK accepts, or the modal loop would go on.
    dialog->RsEdit->setText(QStringLiteral("0"));
    dialog->OkButton->click();
  });
  form->Verbindung1->trigger();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(saidFirst.toStdString(), "RS: „x“ ist keine Leitungsnummer - erlaubt sind 0 bis 1023.");
  EXPECT_EQ(typedAfterwards, QStringLiteral("x"));
  EXPECT_TRUE(messages.empty());
  // The link is looked at only after the dialog has closed: it has to be the simulated GPIO entry
  // chosen above, which shows that the corrected input caused the switch.
  EXPECT_TRUE(link->Describe().Simulated);
  EXPECT_EQ(link->Describe().Kind, LinkKind::Gpio);
}

}  // namespace
}  // namespace lcdbench
