// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window says when the settings file cannot be read or
// written, and how it ends when nobody is there to answer.
#include <QStringList>
#include <filesystem>
#include <fstream>

#include "settings/FileAccess.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"

namespace lcdbench {
namespace {

class SettingsFileProblemTest : public MainWindowTest {
 protected:
  // A folder that is a file: no one, root included, can write below it.
  std::filesystem::path Unwritable() const {
    const auto blocker = std::filesystem::path(dir.path().toStdString()) / "kein-ordner";
    std::ofstream(blocker) << "x";
    return blocker / "lcdbench.INI";
  }
  void CreateReporting(std::filesystem::path file = {}) {
    Create(std::move(file));
    form->ReportUnattended = [this](const QString& text) { reports.append(text); };
  }
  QStringList reports;
};

TEST_F(SettingsFileProblemTest, TheQuestionAtCloseNamesTheReason) {
  CreateReporting(Unwritable());
  Show();
  answer = QMessageBox::No;
  EXPECT_FALSE(form->close());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("nach ")));
  EXPECT_TRUE(messages[0].text.contains(
      QString::fromUtf8("kann nicht geschrieben werden (ein Teil des Pfads ist kein Ordner)")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SettingsFileProblemTest, AFileTooLargeToReadIsReportedOnceAndNotReplaced) {
  WriteSettings("[COMMON]\nLPTADDRESS=632\n");
  std::filesystem::resize_file(SettingsPath(), kMaxReadableFileSize + 1);
  CreateReporting();
  Show();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("größer als 256 MiB")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("mit den Vorgaben")));
  EXPECT_EQ(form->Bus.LptAddress(), 0x378);
  form->hide();
  Show();
  EXPECT_EQ(messages.size(), 1u) << "said once";

  answer = QMessageBox::Yes;
  EXPECT_TRUE(form->close());
  ASSERT_EQ(messages.size(), 2u) << "the close asks as for any file it may not replace";
  EXPECT_EQ(std::filesystem::file_size(SettingsPath()), kMaxReadableFileSize + 1);
}

TEST_F(SettingsFileProblemTest, AReadableOrMissingFileIsNotReported) {
  CreateReporting();
  Show();
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsFileProblemTest, AnUnattendedCloseSavesAsAnyClose) {
  CreateReporting();
  Show();
  form->Bus.Apply({.LptAddress = 0x278, .LptBidir = form->Bus.LptBidir()});
  form->CloseUnattended();
  EXPECT_FALSE(form->isVisible());
  EXPECT_NE(ReadSettings().find("LPTADDRESS=632"), std::string::npos);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SettingsFileProblemTest, AnUnattendedCloseThatCannotSaveEndsAndSaysSo) {
  CreateReporting(Unwritable());
  Show();
  form->CloseUnattended();
  EXPECT_FALSE(form->isVisible()) << "nobody is asked";
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(QStringLiteral("kann nicht geschrieben werden")));
  EXPECT_TRUE(reports[0].contains(QStringLiteral("ohne zu speichern")));
}

// The question is open (the user walked away) when the signal comes: the
// close it asked about goes ahead, and is reported once.
TEST_F(SettingsFileProblemTest, AnUnattendedCloseDuringTheQuestionEnds) {
  CreateReporting(Unwritable());
  Show();
  form->ShowMessage = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
    messages.push_back({QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No});
    form->CloseUnattended();
    return QMessageBox::No;  // as a closed question answers
  };
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(reports.size(), 1);
}

}  // namespace
}  // namespace lcdbench
