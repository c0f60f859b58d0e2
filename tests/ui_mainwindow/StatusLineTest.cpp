// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under the client area: the port in use, kept up to date,
// and what each command sent.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <cerrno>

#include "bus/lpt/NullPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LcdView.h"
#include "ui/PortDialog.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/SpinEdit.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

// Runs the main window on the simulated module, on a port that cannot be opened or on the
// fixture's recording port, operates its controls and reads back the two labels of the status
// line. The class adds the readers for label texts and warning colour to the fixture. Settings a
// test needs are written before the window is created, and the window is shown before a label is
// read. The byte counts in the command label are checked against the strobes the recording port
// saw, so port and label must describe the same command.
class StatusLineTest : public MainWindowTest {
 protected:
  QString PortText() const { return form->StatusBar1->PortLabel()->text(); }
  QString CommandText() const { return form->StatusBar1->CommandLabel()->text(); }
  // Compares the label's text colour with the form's own instead of with a fixed colour, so the
  // tests hold under any colour scheme in which the two differ.
  bool PortInWarningColour() const {
    const QLabel& label = *form->StatusBar1->PortLabel();
    return label.palette().color(QPalette::WindowText) !=
           form->palette().color(QPalette::WindowText);
  }
};

TEST_F(StatusLineTest, NamesTheSimulatedModuleAndFollowsTheAddress) {
  CreateOn(SimStart(), NoHardware());
  Show();
  EXPECT_EQ(PortText(), QStringLiteral("Simulierte Anzeige (0x378)"));
  EXPECT_FALSE(PortInWarningColour());
  TForm3 dialog(form.get());
  form->SetDialogs(nullptr, &dialog);
  // Stands in for showing the dialog: it picks an entry as a user would and returns true, as after
  // OK, so the command goes on to use the new address.
  form->RunPortDialog = [](TForm3& shown) {
    shown.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);  // LPT 2
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_EQ(PortText(), QStringLiteral("Simulierte Anzeige (0x278)"));
}

TEST_F(StatusLineTest, NoAccessIsSaidInTheWarningColour) {
  NullPortIo none(MissingParport0());
  CreateOn(PpdevStart(), SystemsOnPort(none));
  Show();
  EXPECT_EQ(PortText(), QStringLiteral("Kein Portzugriff - nichts gelangt zum Display"));
  EXPECT_TRUE(PortInWarningColour());
  // The label only says that nothing reaches the display; the device and the reason are left to
  // the tool tip.
  EXPECT_TRUE(form->StatusBar1->PortLabel()->toolTip().contains(
      QString::fromUtf8("/dev/parport0 kann nicht geöffnet werden (nicht vorhanden).")));
}

TEST_F(StatusLineTest, TheToolTipEndsWithTheSettingsFile) {
  CreateOn(SimStart(), NoHardware());
  Show();
  const QString toolTip = form->StatusBar1->PortLabel()->toolTip();
  // Only the end is compared, because the description of the port comes before the settings file.
  EXPECT_TRUE(toolTip.endsWith(QStringLiteral("\nEinstellungsdatei: ") +
                               QString::fromStdString(SettingsPath().string())))
      << toolTip.toStdString();
}

TEST_F(StatusLineTest, EachCommandSaysHowManyBytesWentOut) {
  Create();
  Show();
  EXPECT_EQ(CommandText(), QStringLiteral("Noch nichts gesendet."));
  // A control to operate and the words its report must begin with.
  struct Step {
    std::function<void()> run;
    const char* done;
  };
  // The spin field must get a value it does not show yet: SetValue reports a change only when the
  // text changes, and without one no command would run.
  const Step steps[] = {
      {[this] { form->BitBtn1->click(); }, "Display initialisiert: "},
      {[this] { form->BitBtn2->click(); }, "Text übertragen: "},
      {[this] { form->CheckBox1->click(); }, "Anzeige und Cursor eingestellt: "},
      {[this] { form->SpinEdit1->SetValue(2); }, "Cursor gesetzt: "},
  };
  for (const Step& step : steps) {
    // Drops the strobes of creation and of the step before, so that Sent() holds this step's
    // alone.
    port.Clear();
    step.run();
    const QString text = CommandText();
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(step.done)));
    // Takes "1 Byte" and "12 Bytes", whole or one-decimal times with a German comma, and ms or s,
    // as in ": 12 Bytes in 3,5 ms". The first group is the count.
    const QRegularExpressionMatch bytes =
        QRegularExpression(QStringLiteral(": (\\d+) Bytes? in \\d+(,\\d)? m?s$")).match(text);
    // Without a match the captured count would be empty and convert to 0, so the test stops here.
    ASSERT_TRUE(bytes.hasMatch());
    // Every strobe, apart from the six of the interface reset.
    const int reset = step.done[0] == 'D' ? 6 : 0;
    // Only "Display initialisiert" starts with D. If that step strobes 10 times, its report must
    // say 4 bytes; for the other steps the two numbers are equal.
    EXPECT_EQ(bytes.captured(1).toInt() + reset, static_cast<int>(Sent().size()));
  }
}

TEST_F(StatusLineTest, BidirectionalModeSaysBothControllersAnswered) {
  CreateOn(SimStart(), NoHardware());
  // Apply gets a whole set of values in which a field not named has its default, so the current
  // address is passed back in.
  form->Bus.Apply({.LptAddress = form->Bus.LptAddress(), .LptBidir = true});
  Show();
  form->BitBtn1->click();
  EXPECT_TRUE(CommandText().startsWith(QStringLiteral("Beide Controller antworten - ")))
      << CommandText().toStdString();
  EXPECT_TRUE(PortText().endsWith(QStringLiteral(", bidirektional")));
}

// A module with one controller (8x1: nothing on CharCtrl 1) has no second
// controller to answer or not: the words are a one-controller module's, in
// the status line and on the glass alike.
TEST_F(StatusLineTest, AOneControllerProfileGetsOneControllerWords) {
  // DISPLAYTYPE names the section that holds the profile, and CharCtrl1 has one entry for each of
  // the 8 columns.
  WriteSettings(
      "[COMMON]\nLPTBIDIR=1\nDISPLAYTYPE=Acht\n[Acht]\nTxtResX=8\nTxtResY=1\n"
      "CharCtrl1=0,0,0,0,0,0,0,0\n");
  CreateOn(SimStart(), NoHardware());
  Show();
  form->BitBtn1->click();
  const std::string text = form->StatusBar1->CommandLabel()->FullText().toStdString();
  // Without its first letter the word is found as "Beide" and as "beide".
  EXPECT_EQ(text.find("eide"), std::string::npos) << text;
  // rfind from position 0 can match only at the very start, so this is a test for the prefix.
  EXPECT_EQ(text.rfind("Der Controller antwortet - Display initialisiert: ", 0), 0u) << text;
  const std::string details = form->StatusBar1->CommandLabel()->toolTip().toStdString();
  EXPECT_EQ(details.find("Controller 2"), std::string::npos) << details;
  // The next check goes through this pointer, so a null must end the test.
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_EQ(form->SimulatedDisplay->View()->StatusLineCount(), 1);
}

}  // namespace
}  // namespace lcdbench
