// SPDX-License-Identifier: GPL-3.0-or-later
// "Display prüfen" as a test station on the simulated module: the verdict
// seen at a glance, no row of the tables hidden by a long verdict, the
// endurance test and the timing reserve in the tables, the series with its
// serial numbers, counts and log, and the log read back by Python's own
// csv and json readers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "bus/lpt/DisplayBus.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/FittingFont.h"
#include "ui/SeriesLog.h"

namespace lcdbench {
namespace {

class StationDialogTest : public testing::Test {
 protected:
  StationDialogTest() {
    bus.SetLoopsPerMs(1000);
    bus.Apply({.LptBidir = true});
  }

  DisplayCheckDialog& Open() {
    DisplayCheckSetup setup{{bus, profile, choices, userChars},
                            &clock,
                            {"Zeile eins", "Zeile zwei", "drei", "vier"},
                            {"lcdbench 1.0.0", "", "Simulierte Anzeige (0x378)", "bidirektional",
                             "WD-C2704M-1HNN (27x4)"},
                            {}};
    setup.Session = &session;
    setup.Version = "1.0.0";
    dialog = std::make_unique<DisplayCheckDialog>(std::move(setup));
    return *dialog;
  }
  void Faults(const char* text) {
    SimFaultError error;
    module.SetFaults(*text == '\0' ? SimFaults{} : ParseSimFaults(text, error).value());
  }
  std::filesystem::path Folder() const { return dir.path().toStdString(); }

  FakeClock clock;
  SimulatedModule module{clock};
  DisplayBus bus{module, clock};
  DisplayProfile profile = BuiltInProfile();
  DisplayChoices choices;
  UserCharSet userChars{};
  StationSession session;
  QTemporaryDir dir;
  std::unique_ptr<DisplayCheckDialog> dialog;
};

// Whether every row of the table is inside its viewport, the table inside
// the dialog and nothing else lies over it, as the dialog is shown.
void ExpectEveryRowVisible(const DisplayCheckDialog& d, const QTableWidget& table) {
  const QRect inDialog(table.mapTo(&d, QPoint(0, 0)), table.size());
  EXPECT_TRUE(d.rect().contains(inDialog)) << inDialog.bottom() << " > " << d.height();
  for (const QWidget* other : d.findChildren<QWidget*>()) {
    if (!other->isVisible() || other == &table || table.isAncestorOf(other) ||
        other->isAncestorOf(&table) || other->parentWidget() == nullptr ||
        (qobject_cast<const QAbstractButton*>(other) == nullptr &&
         qobject_cast<const QGroupBox*>(other) == nullptr &&
         qobject_cast<const QTableWidget*>(other) == nullptr)) {
      continue;
    }
    const QRect there(other->mapTo(&d, QPoint(0, 0)), other->size());
    EXPECT_FALSE(there.intersects(inDialog))
        << other->metaObject()->className() << " "
        << other->property("text").toString().toStdString() << " lies over a table";
  }
  for (int r = 0; r < table.rowCount(); ++r) {
    const QRect cell = table.visualItemRect(table.item(r, 0));
    EXPECT_GE(cell.top(), 0) << r;
    EXPECT_LE(cell.bottom(), table.viewport()->height()) << "row " << r + 1 << " hidden";
  }
}

TEST_F(StationDialogTest, ALongVerdictScrollsAndHidesNoRow) {
  // A loose contact and a slow clock that fail most checks of both
  // controllers: seven lines of findings and more, far more than the
  // verdict area shows. Before, they pushed the buttons over the tables.
  Faults("flaky=3e-2,seed=2,clock=150khz");
  DisplayCheckDialog& d = Open();
  d.ReserveBox->setChecked(true);
  d.EnduranceBox->setChecked(true);
  d.EnduranceAmount->setValue(2);
  d.show();
  d.StartTest();
  QApplication::processEvents();
  // Seven lines and more as shown.
  const int width = d.VerdictArea->viewport()->width();
  ASSERT_GE(d.VerdictDetail->heightForWidth(width),
            7 * d.VerdictDetail->fontMetrics().lineSpacing())
      << d.VerdictDetail->text().toStdString();
  for (QTableWidget* table : d.Tables) {
    EXPECT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->item(4, 0)->text(), QString::fromUtf8("Adresszähler"));
    EXPECT_EQ(table->item(6, 0)->text(), QStringLiteral("Dauertest"));
    ExpectEveryRowVisible(d, *table);
  }
  // The findings are all there, to be scrolled to.
  EXPECT_GT(d.VerdictArea->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(TextsFit(d));
  // The dialog fits a screen of 1024 x 768, its frame and a panel counted.
  EXPECT_LE(d.width(), 1024 - 16);
  EXPECT_LE(d.height(), 768 - 64);
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/display-check-long.png"));
  }
}

TEST_F(StationDialogTest, TheVerdictIsSeenAtAGlance) {
  DisplayCheckDialog& d = Open();
  d.show();
  d.StartTest();
  QApplication::processEvents();
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul in Ordnung"));
  ASSERT_FALSE(d.VerdictIcon->pixmap().isNull());
  const QColor good = d.VerdictLabel->palette().color(QPalette::WindowText);
  EXPECT_GT(good.green(), 2 * good.red());
  // Large: well above the text around it, readable from a step away.
  EXPECT_GE(QFontInfo(d.VerdictLabel->font()).pixelSize(), QFontInfo(d.font()).pixelSize() * 3 / 2);
  const QImage tick = d.VerdictIcon->pixmap().toImage();

  Faults("d5=0");
  d.StartTest();
  QApplication::processEvents();
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul fehlerhaft"));
  const QColor bad = d.VerdictLabel->palette().color(QPalette::WindowText);
  EXPECT_GT(bad.red(), 2 * bad.green());
  EXPECT_NE(d.VerdictIcon->pixmap().toImage(), tick);
  // The detail below the headline.
  EXPECT_TRUE(d.VerdictDetail->text().startsWith(QString::fromUtf8("D5 hängt auf 0 (erklärt: ")));
  EXPECT_GT(d.VerdictArea->mapTo(&d, QPoint(0, 0)).y(),
            d.VerdictLabel->mapTo(&d, QPoint(0, 0)).y() + d.VerdictLabel->height() - 1);
}

TEST_F(StationDialogTest, EnduranceAndReserveFillTheirRowsAndTheFigures) {
  Faults("flaky=1e-3,seed=7");
  DisplayCheckDialog& d = Open();
  d.ReserveBox->setChecked(true);
  d.EnduranceBox->setChecked(true);
  d.EnduranceLimit->setCurrentIndex(0);  // Runden
  d.EnduranceAmount->setValue(20);
  int slices = 0;
  d.AfterSlice = [&](const ModuleTestResult&) {
    ++slices;
    EXPECT_TRUE(d.CancelButton->isEnabled());
    EXPECT_FALSE(d.CloseButton->isEnabled());
  };
  d.StartTest();
  EXPECT_GT(slices, 1);
  ASSERT_TRUE(d.ModuleResult());
  ASSERT_TRUE(d.ModuleResult()->Endurance);
  EXPECT_EQ(d.ModuleResult()->Endurance->Rounds, 20);
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul fehlerhaft"));
  EXPECT_TRUE(d.VerdictDetail->text().contains(QStringLiteral("Dauertest: ")));
  EXPECT_TRUE(d.EnduranceLabel->text().startsWith(QStringLiteral("20 Runden in ")));
  EXPECT_TRUE(d.EnduranceLabel->text().contains(QStringLiteral("Erster Fehler nach ")));
  EXPECT_TRUE(d.EnduranceLabel->text().contains(QStringLiteral("Letzter Fehler nach ")));
  EXPECT_EQ(d.Tables[0]->item(5, 0)->text(), QStringLiteral("Zeitreserve"));
  // A lost strobe during the search makes a wait look too short: the
  // figure is then higher, never lower, than the module's own.
  EXPECT_TRUE(d.Tables[0]->item(5, 2)->text().contains(QString::fromUtf8("Löschen 1,5")))
      << d.Tables[0]->item(5, 2)->text().toStdString();
  EXPECT_NE(d.ReportText().find("Fehlerprotokoll des Dauertests:"), std::string::npos);
}

TEST_F(StationDialogTest, TheUserEndsAnEnduranceTestUntilStopped) {
  DisplayCheckDialog& d = Open();
  d.EnduranceBox->setChecked(true);
  d.EnduranceLimit->setCurrentIndex(2);  // bis zum Abbruch
  EXPECT_FALSE(d.EnduranceAmount->isEnabled());
  // The window gets its events at least every 50 ms of the test's time,
  // and a click on "Abbrechen" ends the test within 0.2 s.
  Clock::Duration last{};
  Clock::Duration longest{};
  Clock::Duration clicked{};
  d.AfterSlice = [&](const ModuleTestResult& sofar) {
    if (last != Clock::Duration{}) {
      longest = std::max(longest, clock.Current - last);
    }
    last = clock.Current;
    if (sofar.Endurance && sofar.Endurance->Rounds >= 3 && clicked == Clock::Duration{}) {
      clicked = clock.Current;
      d.CancelButton->click();
    }
  };
  d.StartTest();
  EXPECT_LE(longest, std::chrono::milliseconds(50));
  EXPECT_LT(clock.Current - clicked, std::chrono::milliseconds(200));
  ASSERT_TRUE(d.ModuleResult()->Endurance);
  EXPECT_TRUE(d.ModuleResult()->Endurance->Stopped);
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul in Ordnung"));
  EXPECT_TRUE(d.EnduranceLabel->text().contains(QStringLiteral("Vom Benutzer beendet.")));
  EXPECT_EQ(session.Tested, 1);
}

TEST_F(StationDialogTest, SeriesCountsSerialsAndLogsEveryModule) {
  session.LogFolder = Folder();
  session.Serial = "A-0099";
  DisplayCheckDialog& d = Open();
  d.TesterEdit->setText(QString::fromUtf8("Jörg Müller"));
  EXPECT_TRUE(d.StartButton->isDefault());
  d.StartButton->click();
  EXPECT_TRUE(d.NextModuleButton->isDefault());
  EXPECT_EQ(d.CountsLabel->text(), QStringLiteral("geprüft 1 / in Ordnung 1 / fehlerhaft 0"));
  EXPECT_TRUE(d.LogState().startsWith(QStringLiteral("Eingetragen in pruefprotokoll.csv")));
  Faults("d2=1");
  d.NextModuleButton->click();
  EXPECT_EQ(d.SerialEdit->text(), QStringLiteral("A-0100"));
  EXPECT_EQ(d.CountsLabel->text(), QStringLiteral("geprüft 2 / in Ordnung 1 / fehlerhaft 1"));
  EXPECT_EQ(session.Serial, "A-0100");
  EXPECT_EQ(session.Tester, "Jörg Müller");
  // A number typed by hand is tested as typed.
  Faults("");
  d.SerialEdit->setText(QStringLiteral("B-7"));
  d.AfterStep = [&](int done) {
    if (done == 2) {
      d.CancelButton->click();
    }
  };
  d.NextModuleButton->click();
  EXPECT_EQ(d.SerialEdit->text(), QStringLiteral("B-7"));
  // Its test was cancelled: the next try is still B-7, and nothing logged.
  d.AfterStep = nullptr;
  d.NextModuleButton->click();
  EXPECT_EQ(d.SerialEdit->text(), QStringLiteral("B-7"));
  EXPECT_EQ(session.Tested, 3);
  d.SerialEdit->setText(QStringLiteral("A-0100"));

  QFile csv(QString::fromStdString((Folder() / kSeriesLogName).string()));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv.readAll().split('\n');
  ASSERT_EQ(lines.size(), 5);  // header, three modules, the empty end
  EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFZeit;Seriennummer;"));
  EXPECT_TRUE(lines[1].contains(";A-0099;J\xC3\xB6rg M\xC3\xBCller;"));
  EXPECT_TRUE(lines[2].contains(";A-0100;"));
  EXPECT_TRUE(lines[2].contains(";fehlerhaft;\"D2 h\xC3\xA4ngt auf 1 (erkl\xC3\xA4rt: "));
  int reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    reports += entry.path().filename().string().rfind("A-0", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(reports, 4);  // .txt and .json of each A-...

  // Another dialog of the same session keeps the counts and the verdict.
  dialog.reset();
  DisplayCheckDialog& again = Open();
  EXPECT_EQ(again.CountsLabel->text(), QStringLiteral("geprüft 3 / in Ordnung 2 / fehlerhaft 1"));
  EXPECT_EQ(again.VerdictLabel->text(), QString::fromUtf8("Modul in Ordnung"));
  EXPECT_TRUE(again.NextModuleButton->isDefault());
}

TEST_F(StationDialogTest, ALogThatCannotBeWrittenIsSaidAndTheTestStands) {
  std::filesystem::create_directory(Folder() / "voll");
  session.LogFolder = Folder() / "voll" / kSeriesLogName;  // a folder in the way
  std::filesystem::create_directories(session.LogFolder / kSeriesLogName);
  DisplayCheckDialog& d = Open();
  d.StartTest();
  EXPECT_EQ(d.VerdictLabel->text(), QString::fromUtf8("Modul in Ordnung"));
  EXPECT_TRUE(d.LogState().startsWith(QStringLiteral("Das Protokoll kann nicht nach ")))
      << d.LogState().toStdString();
  EXPECT_EQ(session.Tested, 1);
}

TEST_F(StationDialogTest, TheLogFolderIsChosenOnce) {
  DisplayCheckDialog& d = Open();
  EXPECT_EQ(d.LogFolderLabel->text(), QStringLiteral("Kein Protokoll."));
  dialog.reset();
  DisplayCheckSetup setup{{bus, profile, choices, userChars}, &clock, {}, {}, {}};
  setup.Session = &session;
  setup.ChooseFolder = [this](const QString&) { return dir.path(); };
  DisplayCheckDialog chooser(std::move(setup));
  chooser.LogFolderButton->click();
  EXPECT_EQ(session.LogFolder, Folder());
  EXPECT_TRUE(chooser.LogFolderLabel->text().endsWith(dir.path()));
}

// Ten modules, some faulty, through the dialog; the log read back by the
// standard readers of Python: csv (UTF-8 with BOM, ";") and json.
TEST_F(StationDialogTest, TenModulesReadBackWithStandardReaders) {
  const QString python = QStringLiteral("python3");
  session.LogFolder = Folder();
  session.Serial = "SN-001";
  session.Tester = "Prüfer Eins";
  DisplayCheckDialog& d = Open();
  const char* faults[10] = {"", "d5=0", "", "", "e2=none", "", "d3=d4", "", "clock=150khz", ""};
  for (int i = 0; i < 10; ++i) {
    Faults(faults[i]);
    d.NextModuleButton->click();
  }
  EXPECT_EQ(session.Tested, 10);
  EXPECT_EQ(session.Faulty, 4);
  const char* script = R"(
import csv, json, pathlib, sys
folder = pathlib.Path(sys.argv[1])
with open(folder / "pruefprotokoll.csv", encoding="utf-8-sig", newline="") as f:
    rows = list(csv.DictReader(f, delimiter=";"))
assert list(rows[0].keys()) == ["Zeit", "Seriennummer", "Prüfer", "Displaytyp", "Schnittstelle",
    "Ergebnis", "Befund", "Fehlgeschlagene Prüfungen", "Version"], list(rows[0].keys())
reports = sorted(folder.glob("*.json"))
assert len(reports) == len(rows) == 10, (len(reports), len(rows))
for row in rows:
    report = json.loads((folder / (row["Seriennummer"] + "-" + row["Zeit"].replace(":", "-")
                         + ".json")).read_text(encoding="utf-8"))
    assert report["serial"] == row["Seriennummer"]
    assert report["tester"] == row["Prüfer"] == "Prüfer Eins"
    assert report["moduleOk"] == (row["Ergebnis"] == "in Ordnung")
    assert report["verdict"] == row["Befund"]
    assert report["version"] == row["Version"] == "1.0.0"
    assert report["profile"]["text"] == row["Displaytyp"]
    assert len(report["controllers"]) == 2
    print(row["Seriennummer"], row["Ergebnis"], row["Fehlgeschlagene Prüfungen"], sep="|")
)";
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), dir.path()});
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QStringList lines = out.trimmed().split(u'\n');
  ASSERT_EQ(lines.size(), 10) << out.toStdString();

  EXPECT_EQ(lines[0], QStringLiteral("SN-001|in Ordnung|"));
  // D5 is no bit of CGRAM: its test passes.
  EXPECT_EQ(lines[1], QString::fromUtf8("SN-002|fehlerhaft|Controller 1: DDRAM, Adresszähler; "
                                        "Controller 2: DDRAM, Adresszähler"));
  EXPECT_EQ(lines[4], QStringLiteral("SN-005|fehlerhaft|Controller 2: Busy-Flag"));
  EXPECT_EQ(lines[8], QStringLiteral("SN-009|fehlerhaft|Controller 1: Takt; Controller 2: Takt"));
  EXPECT_EQ(lines[9], QStringLiteral("SN-010|in Ordnung|"));
}

TEST(SeriesLog, FieldsThatASpreadsheetWouldMisreadAreQuoted) {
  SeriesEntry entry;
  entry.Time = "2026-01-02T03:04:05+01:00";
  entry.Serial = "=HYPERLINK(\"x\")";
  entry.Tester = "Meier; Schulz";
  entry.Verdict = "zwei\nZeilen";
  EXPECT_EQ(SeriesCsvLine(entry),
            "2026-01-02T03:04:05+01:00;\"'=HYPERLINK(\"\"x\"\")\";\"Meier; Schulz\";;;;zwei "
            "Zeilen;;\r\n");
}

TEST(SeriesLog, NextSerialCountsTheLastNumberUp) {
  const std::pair<const char*, const char*> cases[] = {
      {"A-0099", "A-0100"},       {"7", "8"}, {"99", "100"}, {"X12-B9", "X12-B10"}, {"SN", "SN"},
      {"0041/rev2", "0041/rev3"}, {"", ""},
  };
  for (const auto& [serial, next] : cases) {
    EXPECT_EQ(NextSerial(serial), next) << serial;
  }
  EXPECT_EQ(ReportFileStem("A/1:2", "2026-01-02T03:04:05+01:00"),
            "A-1-2-2026-01-02T03-04-05+01-00");
  EXPECT_EQ(ReportFileStem("", "t"), "ohne-Nummer-t");
  EXPECT_EQ(ReportFileStem("..", "t"), "_.-t");
}

}  // namespace
}  // namespace lcdbench
