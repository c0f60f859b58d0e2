// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Display prüfen" on the simulated module: a run, its result
// and report, cancelling, the test patterns, no read-back, and its looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>

#include "bus/lpt/DisplayBus.h"
#include "display/TestPatterns.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/FittingFont.h"

namespace lcdbench {
namespace {

// Runs the display check dialog against a simulated module on a fake clock and reads the outcome
// from both ends: the dialog's labels, tables and buttons, and the module's own display memory.
// Open builds the dialog from the fixture's bus, profile, choices and characters, so a test sets
// the bus mode beforehand, while faults go straight to the module. Runs finish before StartTest
// returns; AfterStep is the way to act in the middle of one. Shown reads back the glass, which
// must carry the memo's text again after a run or a pattern.
class DisplayCheckDialogTest : public testing::Test {
 protected:
  DisplayCheckDialogTest() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
  }

  DisplayCheckDialog& Open() {
    DisplayCheckSetup setup{{bus, profile, choices, userChars},
                            &clock,
                            {"Zeile eins", "Zeile zwei", "drei", "vier"},
                            {"lcdbench 1.0.0", "", "Simulierte Anzeige (0x378)", "bidirektional",
                             "WD-C2704M-1HNN (27x4)"},
                            [this] { ++changes; }};
    dialog = std::make_unique<DisplayCheckDialog>(std::move(setup));
    return *dialog;
  }

  // What controller c shows from DDRAM address `address` on.
  std::string Shown(int c, std::uint8_t address, int length) const {
    const Hd44780& controller = module.Controller(c);
    std::string text;
    // Each address goes through DdramIndex on its own, since HD44780 addresses have a gap: in
    // two-line mode the first line ends at 0x27 and the second begins at 0x40.
    for (int i = 0; i < length; ++i) {
      text += static_cast<char>(
          controller.Ddram()[controller.DdramIndex(static_cast<std::uint8_t>(address + i))]);
    }
    return text;
  }

  // The order of these members counts: the module is built on the clock and the bus on both. The
  // dialog comes after them and is therefore destroyed before what it works with.
  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  std::unique_ptr<DisplayCheckDialog> dialog;
  int changes = 0;
};

TEST_F(DisplayCheckDialogTest, HealthyRunFillsVerdictTablesAndReport) {
  DisplayCheckDialog& d = Open();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Display prüfen"));
  EXPECT_FALSE(d.SaveButton->isEnabled());
  EXPECT_FALSE(d.CancelButton->isEnabled());
  // The click returns when the run is over, so the results can be read at once.
  d.StartButton->click();
  // The verdict at a glance: the headline, and no findings below it.
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul in Ordnung"));
  EXPECT_TRUE(d.VerdictDetail->text().isEmpty());
  EXPECT_EQ(d.ProgressBar->value(), d.ProgressBar->maximum());
  for (QTableWidget* table : d.Tables) {
    // Fatal, because item() returns null for a missing row and the lines below dereference it.
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Busy-Flag"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("DDRAM"));
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(table->item(r, 1)->text(), QStringLiteral("OK")) << r;
    }
  }
  EXPECT_TRUE(d.SaveButton->isEnabled());
  EXPECT_TRUE(d.CopyButton->isEnabled());
  EXPECT_GE(changes, 1);
  // The memo's text is back on the glass.
  EXPECT_EQ(Shown(0, 0x00, 10), "Zeile eins");
  // The memo's fourth line is the second line of controller 1, hence address 0x40.
  EXPECT_EQ(Shown(1, 0x40, 4), "vier");

  d.CopyButton->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), d.ReportText());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bericht.txt"));
  ASSERT_TRUE(d.SaveReport(file));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), d.ReportText());
  EXPECT_NE(d.ReportText().find("Ergebnis: Modul in Ordnung"), std::string::npos);
  // The folder does not exist, so the file cannot be opened and SaveReport has to report that.
  EXPECT_FALSE(d.SaveReport(dir.filePath(QStringLiteral("kein/ordner/bericht.txt"))));
}

TEST_F(DisplayCheckDialogTest, FaultShowsInVerdictAndTable) {
  SimFaults faults;
  // 0x20 is bit 5, which the verdict names as D5.
  faults.StuckLow = 0x20;
  module.SetFaults(faults);
  DisplayCheckDialog& d = Open();
  d.StartTest();
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul fehlerhaft"));
  EXPECT_TRUE(d.VerdictDetail->text().startsWith(QString::fromUtf8("D5 hängt auf 0 (erklärt: ")));
  EXPECT_EQ(d.Tables[0]->item(2, 1)->text(), QStringLiteral("Fehler"));

  // The longest verdict, one finding per controller, wraps and still fits.
  faults = SimFaults{};
  // The faults were reset first, so the stuck line is gone and the slow clock alone makes the
  // verdict.
  faults.ClockKhz = 150;
  module.SetFaults(faults);
  d.show();
  d.StartTest();
  // Lets the layout settle around the wrapped text before TextsFit measures it.
  QApplication::processEvents();
  EXPECT_TRUE(d.VerdictDetail->text().contains(QStringLiteral("Controller 1 und 2: Takt 150 kHz")));
  EXPECT_TRUE(TextsFit(d));
  // A picture is written only when the environment variable names a folder; the test's result does
  // not depend on it.
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/display-check-fault.png"));
  }
}

TEST_F(DisplayCheckDialogTest, CancelDuringTheRunStopsAndRestores) {
  DisplayCheckDialog& d = Open();
  int steps = 0;
  // Called within the run with the number of steps done, which makes the button states during a
  // run visible.
  d.AfterStep = [&](int done) {
    steps = done;
    EXPECT_TRUE(d.CancelButton->isEnabled());
    EXPECT_FALSE(d.StartButton->isEnabled());
    EXPECT_FALSE(d.CloseButton->isEnabled());
    if (done == 3) {
      d.CancelButton->click();
    }
  };
  d.StartTest();
  // Still 3: no further step ran after the click on Cancel.
  EXPECT_EQ(steps, 3);
  // Result is empty until a run has taken place, so it is checked before it is dereferenced.
  ASSERT_TRUE(d.Result());
  EXPECT_TRUE(d.Result()->Cancelled);
  EXPECT_TRUE(d.VerdictLabel->text().contains(QStringLiteral("Test abgebrochen")));
  EXPECT_TRUE(d.StartButton->isEnabled());
  // A cancelled run has to put the memo's text back just as a finished one does.
  EXPECT_EQ(Shown(0, 0x00, 10), "Zeile eins");
}

TEST_F(DisplayCheckDialogTest, ClosingDuringTheRunCancelsInsteadOfClosing) {
  DisplayCheckDialog& d = Open();
  d.show();
  d.AfterStep = [&](int done) {
    if (done == 2) {
      // During a run reject only asks for cancelling; the same call after the run closes the
      // dialog.
      d.reject();
      EXPECT_TRUE(d.isVisible());
    }
  };
  d.StartTest();
  EXPECT_TRUE(d.Result()->Cancelled);
  EXPECT_TRUE(d.isVisible());
  d.reject();
  EXPECT_FALSE(d.isVisible());
}

TEST_F(DisplayCheckDialogTest, WithoutReadBackOnlyThePatterns) {
  // Has to come before Open, so that the dialog finds a bus that cannot read when it is built.
  bus.Apply({.LptBidir = false});
  DisplayCheckDialog& d = Open();
  EXPECT_FALSE(d.StartButton->isEnabled());
  ASSERT_NE(d.ReadBackLabel, nullptr);
  d.show();
  QApplication::processEvents();
  EXPECT_TRUE(TextsFit(d));
  EXPECT_TRUE(d.ReadBackLabel->text().contains(QStringLiteral("bidirektionale Schnittstelle")));
  for (QPushButton* button : d.PatternButtons) {
    EXPECT_TRUE(button->isEnabled());
  }
  // Calls the method directly, past the disabled button: it must refuse by itself and leave no
  // result.
  d.StartTest();
  EXPECT_FALSE(d.Result());
}

TEST_F(DisplayCheckDialogTest, PatternsPagesAndTheWayBack) {
  DisplayCheckDialog& d = Open();
  EXPECT_EQ(d.ReadBackLabel, nullptr);
  EXPECT_FALSE(d.EndPatternButton->isEnabled());
  d.PatternButtons[2]->click();  // Positionen
  // The columns are numbered by their last digit, so column 10 shows 0 and column 12 shows 2.
  EXPECT_EQ(Shown(0, 0x00, 12), "123456789012");
  EXPECT_EQ(Shown(1, 0x40, 3), "abc");
  EXPECT_FALSE(d.NextButton->isEnabled());
  EXPECT_TRUE(d.PageLabel->text().isEmpty());

  d.PatternButtons[3]->click();  // Zeichensatz
  // A page holds 27 * 4 = 108 codes, so the 256 codes take three pages, starting at 0, 108 and
  // 216.
  EXPECT_EQ(d.PageLabel->text(), QStringLiteral("Seite 1 von 3, ab Code 0 (0x00)"));
  EXPECT_FALSE(d.PreviousButton->isEnabled());
  d.NextButton->click();
  EXPECT_EQ(d.PageLabel->text(), QStringLiteral("Seite 2 von 3, ab Code 108 (0x6C)"));
  EXPECT_EQ(static_cast<std::uint8_t>(Shown(0, 0x00, 1)[0]), 108);
  d.NextButton->click();
  EXPECT_FALSE(d.NextButton->isEnabled());
  d.PreviousButton->click();
  // Page counts from 0 while the label counts from 1: two steps forward and one back end on 1, the
  // second page.
  EXPECT_EQ(d.Page(), 1);

  d.EndPatternButton->click();
  EXPECT_FALSE(d.PatternShown());
  EXPECT_EQ(Shown(0, 0x00, 10), "Zeile eins");

  // Closing with a pattern on the glass brings the text back too.
  d.PatternButtons[0]->click();
  // Without the cast a signed char would compare as -1 instead of 0xFF.
  EXPECT_EQ(static_cast<std::uint8_t>(Shown(0, 0x00, 1)[0]), 0xFF);
  d.reject();
  EXPECT_EQ(Shown(0, 0x00, 10), "Zeile eins");
}

TEST_F(DisplayCheckDialogTest, EveryTextFitsAndEveryButtonHasItsOwnAccessKey) {
  DisplayCheckDialog& d = Open();
  d.show();
  d.StartTest();  // the longest texts: a filled table
  QApplication::processEvents();
  EXPECT_TRUE(TextsFit(d));
  std::set<QChar> keys;
  for (const QPushButton* button : d.findChildren<QPushButton*>()) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(u'&');
    // Without an ampersand indexOf gives -1, and text[amp + 1] would take the first letter for an
    // access key.
    ASSERT_GE(amp, 0) << text.toStdString();
    // insert reports false for a key already in the set. Lower case is used because access keys
    // ignore case.
    EXPECT_TRUE(keys.insert(text[amp + 1].toLower()).second) << text.toStdString();
  }
  // Every figure of the table is readable without scrolling.
  for (QTableWidget* table : d.Tables) {
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    for (int r = 0; r < 5; ++r) {
      // The rectangle is in viewport coordinates, so its bottom is compared with the viewport's
      // height, not the table's.
      const QRect cell = table->visualItemRect(table->item(r, 2));
      EXPECT_LE(table->fontMetrics().horizontalAdvance(table->item(r, 2)->text()), cell.width())
          << table->item(r, 2)->text().toStdString();
      EXPECT_LE(cell.bottom(), table->viewport()->height());
    }
  }
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/display-check.png"));
  }
}

}  // namespace
}  // namespace lcdbench
