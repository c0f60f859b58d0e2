// SPDX-License-Identifier: GPL-3.0-or-later
// "Verbindung einstellen..." as a user meets it: a link that cannot be
// opened is not switched to, and the one message says why; the very same
// GPIO lines can be chosen again; the simulated glass opens and closes with
// the simulated links; and "Druckerschnittstelle" on another link says that
// its settings wait for the parallel port.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <cerrno>
#include <cstdlib>

#include "bus/LinkText.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/ui_linkdlg/ParsedLink.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LinkDialog.h"
#include "ui/PortDialog.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

class LinkSwitchTest : public MainWindowTest {
 protected:
  // The window's link talks to the devices below: it goes first.
  ~LinkSwitchTest() override {
    form.reset();
    link.reset();
  }

  // OK in the link dialog with `settings`.
  void Choose(const LinkSettings& settings) {
    form->RunLinkDialog = [settings](TLinkDialog& dialog) {
      dialog.Fill(settings);
      return true;
    };
    form->Verbindung1->trigger();
  }
  QString PortText() const { return form->StatusBar1->PortLabel()->FullText(); }

  FakeI2cBus bus;
  FakeI2cSystem i2c{bus};
  SimulatedModule module{clock};
  const LinkSettings lines = Parsed("gpio:gpiochip0:rs=0:rw=1:e=2:e2=3:d=8,9,10,11");
  SimulatedGpioChip chip{module, lines.Gpio};
};

// A user not in the group i2c: the parallel port stays in use, the window
// says why, and nothing is saved as the link.
TEST_F(LinkSwitchTest, AnI2cDeviceThatMayNotBeOpenedIsNotSwitchedTo) {
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), SystemsOnI2c(i2c, SystemsOnPort(port)));
  const QString before = PortText();
  bus.OpenError = EACCES;
  Choose(Parsed("i2c:/dev/i2c-1:0x27"));
  ASSERT_EQ(messages.size(), 1u);
  const std::string text = messages[0].text.toStdString();
  EXPECT_NE(text.find("/dev/i2c-1 darf nicht geöffnet werden (keine Berechtigung)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Gruppe i2c"), std::string::npos) << text;
  EXPECT_NE(text.find("Es bleibt bei „Druckerschnittstelle (0x378)“."), std::string::npos) << text;
  EXPECT_EQ(PortText(), before) << "the status still names the parallel port";
  EXPECT_EQ(PortText().indexOf(QStringLiteral("Kein Portzugriff")), -1);
  port.Clear();
  form->BitBtn1Click();
  EXPECT_FALSE(port.Accesses.empty()) << "the bytes still reach the parallel port";
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ReadSettings().find("LINK"), std::string::npos) << ReadSettings();
}

// The simulated module on the parallel port stays, and so does what its
// glass shows, when the new link cannot be opened.
TEST_F(LinkSwitchTest, AGpioChipThatIsMissingLeavesTheSimulatedModuleAndItsGlass) {
  CreateOn(SimStart(), NoHardware());
  Show();
  form->BitBtn2Click();
  SimulatedDisplayWindow* glass = form->SimulatedDisplay;
  ASSERT_NE(glass, nullptr);
  const SimulatedModule* module = link->Module().get();
  messages.clear();
  Choose(Parsed("gpio:gpiochip0:rs=25:e=24:d=23,17,18,22"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("GPIO-Chip gpiochip0")))
      << messages[0].text.toStdString();
  EXPECT_EQ(form->SimulatedDisplay, glass);
  EXPECT_EQ(glass->Shows(), module);
  EXPECT_EQ(PortText(), QStringLiteral("Simulierte Anzeige (0x378)"));
}

// The same lines again, with read-back switched off: the old request must
// go before the new one is made.
TEST_F(LinkSwitchTest, TheVerySameGpioLinesCanBeChosenAgain) {
  CreateOn(StartOn(lines), SystemsOnGpio(chip));
  LinkSettings again = lines;
  again.Gpio.ReadBack = false;
  Choose(again);
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  EXPECT_FALSE(link->Settings().Gpio.ReadBack);
  form->BitBtn1Click();
  EXPECT_TRUE(module.Controller(0).DisplayOn()) << "the lines reach the module";
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// Started on sim:i2c, a real expander chosen: its glass goes; another
// simulated link brings a glass of its own.
TEST_F(LinkSwitchTest, TheGlassOpensAndClosesWithTheSimulatedLinks) {
  CreateOn(StartOn(Parsed("sim:i2c")), SystemsOnI2c(i2c));
  Show();
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  Choose(Parsed("i2c:/dev/i2c-1:0x27"));
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  EXPECT_EQ(form->SimulatedDisplay, nullptr) << "no simulated module behind a real expander";
  Choose(Parsed("sim:gpio8"));
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_EQ(form->SimulatedDisplay->Shows(), link->Module().get());
  EXPECT_TRUE(form->SimulatedDisplay->isVisible());
  form->BitBtn1Click();
  EXPECT_TRUE(link->Module()->Controller(0).EightBitInterface());
}

// On an I2C link the port dialog still edits the parallel port's address
// and "Bidirektional", and says so.
TEST_F(LinkSwitchTest, ThePortDialogOnAnotherLinkSaysItsSettingsAreThePortsOnly) {
  CreateOn(StartOn(Parsed("sim:i2c")), NoHardware());
  auto* dialog = new TForm3(form.get());
  form->SetDialogs(nullptr, dialog);
  QString note;
  bool visible = false;
  form->RunPortDialog = [&note, &visible](TForm3& shown) {
    note = shown.NoteLabel->text();
    visible = !shown.NoteLabel->isHidden();
    shown.CheckBox1->setChecked(true);
    if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
      shown.show();
      shown.grab().save(QString::fromUtf8(folder) +
                        (visible ? QStringLiteral("/portdialog-other-link.png")
                                 : QStringLiteral("/portdialog.png")));
    }
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_TRUE(visible);
  EXPECT_TRUE(note.contains(QString::fromUtf8("gelten nur für die Druckerschnittstelle")))
      << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("PCF8574"))) << note.toStdString();
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  EXPECT_TRUE(form->Bus.LptBidir()) << "kept for the parallel port";
  EXPECT_EQ(link->Describe().Kind, LinkKind::I2c) << "the link in use stays";
  EXPECT_TRUE(form->close());
  EXPECT_NE(ReadSettings().find("LPTBIDIR=1"), std::string::npos) << ReadSettings();

  // On the parallel port the dialog is as it always was.
  Choose(LinkSettings{});
  form->Druckerschnittstelle1->trigger();
  EXPECT_FALSE(visible);
  EXPECT_EQ(dialog->size(), QSize(239, 141));
}

}  // namespace
}  // namespace lcdbench
