// SPDX-License-Identifier: GPL-3.0-or-later
// "Display prüfen" and the main window: the verdict stays in the status
// line after the dialog has closed, the series log goes to the default
// folder unless the settings name one, and serial and tester are kept in
// the settings file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/SeriesLog.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

TEST_F(MainWindowTest, TheVerdictStaysInTheStatusLineAndTheSeriesIsLogged) {
  WriteSettings("[COMMON]\nLPTBIDIR=1\n");
  Create();
  const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "log";
  form->DefaultLogFolder = [&] { return folder; };
  form->RunDisplayCheckDialog = [](DisplayCheckDialog& dialog) {
    dialog.SerialEdit->setText(QStringLiteral("K-7"));
    dialog.TesterEdit->setText(QStringLiteral("Ute"));
    // The recording port answers 0x00 to every read: no busy flag.
    dialog.StartTest();
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  const QString said = form->StatusBar1->CommandLabel()->FullText();
  EXPECT_TRUE(said.startsWith(QStringLiteral("Modul fehlerhaft: "))) << said.toStdString();
  EXPECT_TRUE(said.endsWith(QString::fromUtf8(" - Display geprüft, K-7"))) << said.toStdString();
  EXPECT_TRUE(std::filesystem::exists(folder / kSeriesLogName));
  EXPECT_EQ(form->Session.Tested, 1);

  // The next time the dialog opens it has the session's serial and tester.
  form->RunDisplayCheckDialog = [](DisplayCheckDialog& dialog) {
    EXPECT_EQ(dialog.SerialEdit->text(), QStringLiteral("K-7"));
    EXPECT_EQ(dialog.TesterEdit->text(), QStringLiteral("Ute"));
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  // Closing without a test leaves the last verdict where it was.
  EXPECT_EQ(form->StatusBar1->CommandLabel()->FullText(), said);
  form->close();
  const std::string settings = ReadSettings();
  EXPECT_NE(settings.find("SERIAL=K-7"), std::string::npos) << settings;
  EXPECT_NE(settings.find("TESTER=Ute"), std::string::npos) << settings;
  // The default folder is no choice of the user: not written.
  EXPECT_EQ(settings.find("LOGFOLDER"), std::string::npos) << settings;
}

TEST_F(MainWindowTest, AFolderInTheSettingsTakesTheLog) {
  const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "eigen";
  WriteSettings("[COMMON]\nLPTBIDIR=1\nLOGFOLDER=" + folder.string() + "\n");
  Create();
  form->DefaultLogFolder = [&] { return std::filesystem::path(dir.path().toStdString()) / "x"; };
  form->RunDisplayCheckDialog = [](DisplayCheckDialog& dialog) {
    dialog.StartTest();
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  EXPECT_TRUE(std::filesystem::exists(folder / kSeriesLogName));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path().toStdString()) / "x"));
}

}  // namespace
}  // namespace lcdbench
