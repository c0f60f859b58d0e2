// SPDX-License-Identifier: GPL-3.0-or-later
// "Display prüfen..." in the main window: where it sits and what it hands
// the dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "sim/SimulatedModule.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/DisplayCheckDialog.h"

namespace lcdbench {
namespace {

TEST_F(MainWindowTest, DisplayCheckIsTheLastDisplayTypeCommandWithItsOwnAccessKey) {
  Create();
  const QList<QAction*> items = form->Displaytyp1->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items.back(), form->DisplayPruefen1);
  EXPECT_TRUE(items[items.size() - 2]->isSeparator());
  EXPECT_EQ(form->DisplayPruefen1->text(), QString::fromUtf8("Display &prüfen..."));
  // The menu bar keeps its four items.
  EXPECT_EQ(form->MainMenu1->actions().size(), 4);
  // P is no other access key of the window.
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    const QString text = widget->property("text").toString();
    const qsizetype amp = text.indexOf(u'&');
    if (amp >= 0 && amp + 1 < text.size()) {
      EXPECT_NE(text[amp + 1].toLower(), u'p') << text.toStdString();
    }
  }
  for (QAction* action : form->MainMenu1->actions()) {
    EXPECT_FALSE(action->text().contains(QStringLiteral("&p"), Qt::CaseInsensitive));
  }
  // A profile switch rebuilds the menu; the command stays last, unchecked.
  form->Displaytyp1->actions().front()->trigger();
  EXPECT_EQ(form->Displaytyp1->actions().back(), form->DisplayPruefen1);
  EXPECT_FALSE(form->DisplayPruefen1->isChecked());
}

TEST_F(MainWindowTest, DisplayCheckRunsTheDialogOnTheWindowsLinkAndText) {
  Create();
  form->Memo1->setPlainText(QStringLiteral("Hallo"));
  bool ran = false;
  form->RunDisplayCheckDialog = [&](DisplayCheckDialog& dialog) {
    ran = true;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Display prüfen"));
    // The recording port cannot read back: only the patterns.
    EXPECT_FALSE(dialog.StartButton->isEnabled());
    port.Clear();
    dialog.PatternButtons[0]->click();  // Alle Punkte an
    const std::vector<BusEvent> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Instr(0x80, 0));  // the cursor after the pattern
    EXPECT_EQ(sent[sent.size() - 2], Data(0xFF, 1));
    port.Clear();
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  EXPECT_TRUE(ran);
  // Closing brought the memo's text back.
  const std::vector<BusEvent> sent = Sent();
  ASSERT_GT(sent.size(), 6u);
  EXPECT_EQ(sent[sent.size() - 1], Instr(0x80, 0));
  const auto hallo = std::find(sent.begin(), sent.end(), Data('H', 0));
  ASSERT_NE(hallo, sent.end());
  EXPECT_EQ(*(hallo + 1), Data('a', 0));
}

// The simulated module standing in for a port that could not be reached:
// the check says that it tested the simulation, not a module.
TEST_F(MainWindowTest, DisplayCheckOnTheStandInSimulationSaysSo) {
  clock.Step = std::chrono::microseconds(1);
  port.Started = false;  // the port cannot be claimed: --port auto falls back
  LinkStart start = PpdevStart();
  start.Port = PortOption::Auto;
  CreateOn(start, SystemsOnPort(port));
  ASSERT_TRUE(link->StandInReason().has_value());
  form->Bus.Apply({.LptAddress = 0x378, .LptBidir = true});
  form->Bus.SetLoopsPerMs(1000);
  QString headline;
  std::string report;
  form->RunDisplayCheckDialog = [&](DisplayCheckDialog& dialog) {
    dialog.StartTest();
    headline = dialog.VerdictLabel->text();
    report = dialog.ReportText();
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  EXPECT_TRUE(headline.contains(QStringLiteral("simulierte Anzeige"))) << headline.toStdString();
  EXPECT_NE(report.find("statt der Druckerschnittstelle"), std::string::npos) << report;
  EXPECT_NE(report.find("geprüft wurde die simulierte Anzeige, kein Modul"), std::string::npos)
      << report;
}

}  // namespace
}  // namespace lcdbench
