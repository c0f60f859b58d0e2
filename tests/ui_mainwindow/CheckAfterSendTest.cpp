// SPDX-License-Identifier: GPL-3.0-or-later
// "Nach dem Senden prüfen" in the main window: off by default, when every
// byte of "Text übertragen" is the one sent without it; on, the same bytes
// first and then the read-back, said in the status line; kept in the
// settings file under CHECKAFTERSEND, and only when it changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "bus/lpt/DisplayBus.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/PortDialog.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

// The accesses SendText makes on its own, with the window's state.
std::vector<RecordedAccess> SendTextAlone(const TForm1& form,
                                          const std::vector<std::string>& lines) {
  RecordingPortIo reference;
  FakeClock clock;
  DisplayBus bus(reference, clock);
  bus.Apply(form.Bus.Settings());
  bus.SetLoopsPerMs(form.Bus.LoopsPerMs());
  const DisplayContext context{bus, form.Profile, form.Choices, form.UserChars};
  SendText(context, lines);
  return reference.Accesses;
}

TEST_F(MainWindowTest, BoxOffSendsTodaysBytesExactly) {
  for (const char* settings : {"[COMMON]\nLPTBIDIR=1\n", "[COMMON]\nLPTBIDIR=1\nCHECKAFTERSEND=0\n",
                               "[COMMON]\nLPTBIDIR=0\n"}) {
    WriteSettings(settings);
    Create();
    EXPECT_FALSE(form->Station.CheckAfterSend) << settings;
    form->Memo1->setPlainText(QStringLiteral("Hallo\nWelt"));
    form->BitBtn1->click();
    port.Clear();
    form->BitBtn2->click();
    EXPECT_EQ(port.Accesses, SendTextAlone(*form, {"Hallo", "Welt"})) << settings;
    EXPECT_FALSE(
        form->StatusBar1->CommandLabel()->FullText().contains(QString::fromUtf8("geprüft")));
  }
}

TEST_F(MainWindowTest, BoxOnReadsBackAfterTheSameBytesAndSaysSo) {
  WriteSettings("[COMMON]\nLPTBIDIR=1\nCHECKAFTERSEND=1\n");
  Create();
  EXPECT_TRUE(form->Station.CheckAfterSend);
  form->Memo1->setPlainText(QStringLiteral("Hallo"));
  port.Clear();
  form->BitBtn2->click();
  const std::vector<RecordedAccess> alone = SendTextAlone(*form, {"Hallo"});
  ASSERT_GT(port.Accesses.size(), alone.size());
  EXPECT_TRUE(std::equal(alone.begin(), alone.end(), port.Accesses.begin()));
  // The recording port reads 0x00 everywhere: every character is wrong,
  // and that is said first, in the warning colour.
  const QString said = form->StatusBar1->CommandLabel()->FullText();
  EXPECT_TRUE(
      said.startsWith(QString::fromUtf8("108 Zeichen falsch: Zeile 1, Spalte 1: gesendet "
                                        "0x48, gelesen 0x00 ...")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromUtf8("Text übertragen")));
}

TEST_F(MainWindowTest, BoxWithoutReadBackChecksNothing) {
  WriteSettings("[COMMON]\nLPTBIDIR=0\nCHECKAFTERSEND=1\n");
  Create();
  form->Memo1->setPlainText(QStringLiteral("Hallo"));
  port.Clear();
  form->BitBtn2->click();
  EXPECT_EQ(port.Accesses, SendTextAlone(*form, {"Hallo"}));
}

TEST_F(MainWindowTest, BoxIsInThePortDialogAndSavedOnlyWhenChanged) {
  WriteSettings("[COMMON]\nLPTADDRESS=888\n");
  Create();
  TForm3 dialog;
  form->SetDialogs(nullptr, &dialog);
  form->RunPortDialog = [](TForm3& shown) {
    EXPECT_FALSE(shown.CheckBox2->isChecked());
    shown.CheckBox2->setChecked(true);
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_TRUE(form->Station.CheckAfterSend);
  form->close();
  EXPECT_NE(ReadSettings().find("CHECKAFTERSEND=1"), std::string::npos) << ReadSettings();

  // A file that never had it stays without it.
  WriteSettings("[COMMON]\nLPTADDRESS=888\n");
  Create();
  form->close();
  EXPECT_EQ(ReadSettings().find("CHECKAFTERSEND"), std::string::npos) << ReadSettings();
}

}  // namespace
}  // namespace lcdbench
