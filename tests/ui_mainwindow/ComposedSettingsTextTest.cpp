// SPDX-License-Identifier: GPL-3.0-or-later
// A text in a UTF-8 settings file reaches the display as the same text
// typed into the memo does, composed or not.
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "settings/DisplayTypeSection.h"
#include "settings/Settings.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/MemoText.h"

namespace lcdbench {
namespace {

// "a" and "o" each followed by U+0308 COMBINING DIAERESIS, as editors on
// some systems write them.
constexpr const char* kDecomposed = "a\xCC\x88o\xCC\x88";

TEST_F(MainWindowTest, ADecomposedUmlautFromTheFileIsOneCharacter) {
  WriteSettings(std::string("[WD-C2704M-1HNN]\nText1=") + kDecomposed + "\n");
  Create();
  Show();
  EXPECT_EQ(form->Profile.Texts[0], "\xE4\xF6");
  EXPECT_EQ(form->Memo1->toPlainText().split(u'\n').first(), QString::fromUtf8("äö"));

  port.Clear();
  form->BitBtn2->click();
  const std::vector<BusEvent> fromFile = Sent();
  QStringList typed = form->Memo1->toPlainText().split(u'\n');
  typed[0] = QString::fromUtf8(kDecomposed);  // the other lines as they were
  form->Memo1->setPlainText(typed.join(u'\n'));
  port.Clear();
  form->BitBtn2->click();
  EXPECT_EQ(fromFile, Sent()) << "the file's text and the typed text send the same bytes";
  EXPECT_NE(std::find(fromFile.begin(), fromFile.end(), Data(0xE1, 0)), fromFile.end())
      << "the display's code for a";
}

TEST_F(MainWindowTest, ADecomposedSectionNameMatchesItsComposedSpelling) {
  WriteSettings(std::string("[COMMON]\nDISPLAYTYPE=T\xC3\xA4st\n[Ta\xCC\x88st]\nTxtResX=16\n"));
  Create();
  Show();
  EXPECT_EQ(form->DisplayTypes, std::vector<std::string>{"T\xE4st"});
  EXPECT_EQ(form->Profile.TxtResX, 16);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Täst Display-Testprogramm"));
}

// The writers find a section as the reader does: saving the display type
// "Täst" writes into its decomposed section rather than adding a second one.
TEST_F(MainWindowTest, WritersFindADecomposedSectionByItsComposedName) {
  WriteSettings("[Ta\xCC\x88st]\nTxtResX=16\n[Other]\n");
  DisplayProfile profile = BuiltInProfile();
  profile.DisplayType = "T\xE4st";
  profile.TxtResX = 20;
  SaveDisplayType(SettingsPath(), profile, "T\xE4st", &Utf8ToComposedCp1252);
  EXPECT_EQ(ReadSettings().find("[Ta\xCC\x88st]"), 0u) << "the section keeps its spelling";
  EXPECT_EQ(LoadDisplayType(SettingsPath(), "T\xE4st", &Utf8ToComposedCp1252).TxtResX, 20);
  EXPECT_EQ(ListDisplayTypes(SettingsPath(), &Utf8ToComposedCp1252),
            (std::vector<std::string>{"T\xE4st", "Other"}));
  EXPECT_TRUE(DeleteDisplayType(SettingsPath(), "T\xE4st", &Utf8ToComposedCp1252));
  EXPECT_EQ(ListDisplayTypes(SettingsPath(), &Utf8ToComposedCp1252),
            std::vector<std::string>{"Other"});
}

}  // namespace
}  // namespace lcdbench
