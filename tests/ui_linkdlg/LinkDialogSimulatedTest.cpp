// SPDX-License-Identifier: GPL-3.0-or-later
// The link dialog and the simulated links: "Verbindung" lists them,
// "Suchen" answers for the simulated bus instead of looking for hardware;
// and the pages agree with themselves: a second E on the backlight's pin
// takes the backlight's switches, an empty R/W the busy-flag switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <vector>

#include "bus/LinkText.h"
#include "tests/ui_linkdlg/ParsedLink.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LinkDialog.h"
#include "ui/SimulatedDisplayWindow.h"

namespace lcdbench {
namespace {

using Entry = TLinkDialog::Entry;

void Choose(TLinkDialog& dialog, Entry entry) {
  const int index = dialog.KindBox->findData(static_cast<int>(entry));
  ASSERT_GE(index, 0);
  dialog.KindBox->setCurrentIndex(index);
}

LinkSettings ChosenOf(const TLinkDialog& dialog) {
  QString error;
  const std::optional<LinkSettings> chosen = dialog.Chosen(error);
  EXPECT_TRUE(chosen) << error.toStdString();
  return chosen.value_or(LinkSettings{});
}

// Chosen from the parallel port, each simulated entry is the simulated link
// of the command line: the same module, a two-controller display whole.
TEST(LinkDialogSimulated, TheListHasTheSimulatedLinksAsTheCommandLineGivesThem) {
  const struct {
    Entry entry;
    const char* port;
    int page;
  } cases[] = {{Entry::SimulatedI2c, "sim:i2c", 1}, {Entry::SimulatedGpio, "sim:gpio4", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    TLinkDialog dialog;
    dialog.Fill(LinkSettings{});
    Choose(dialog, c.entry);
    EXPECT_EQ(dialog.Pages->currentIndex(), c.page);
    EXPECT_TRUE(dialog.KindBox->currentText().startsWith(QStringLiteral("Simulierte Anzeige")))
        << dialog.KindBox->currentText().toStdString();
    const LinkSettings chosen = ChosenOf(dialog);
    EXPECT_TRUE(chosen.Simulated);
    EXPECT_EQ(FormatLinkText(chosen), FormatLinkText(Parsed(c.port)));
    if (chosen.Kind == LinkKind::Gpio) {
      const LinkSettings expected = Parsed(c.port);
      EXPECT_EQ(chosen.Gpio.Rw, expected.Gpio.Rw);
      EXPECT_EQ(chosen.Gpio.SecondEnable, expected.Gpio.SecondEnable);
      EXPECT_EQ(chosen.Gpio.Data, expected.Gpio.Data);
    }
  }
}

TEST(LinkDialogSimulated, FilledWithASimulatedLinkShowsItsEntry) {
  TLinkDialog dialog;
  for (const char* port : {"sim:i2c", "sim:gpio4", "sim:gpio8"}) {
    SCOPED_TRACE(port);
    dialog.Fill(Parsed(port));
    EXPECT_TRUE(dialog.KindBox->currentText().startsWith(QStringLiteral("Simulierte Anzeige")));
    EXPECT_EQ(FormatLinkText(ChosenOf(dialog)), FormatLinkText(Parsed(port)));
  }
}

// "Suchen" on the simulated bus: the simulated expander, not "no bus".
TEST(LinkDialogSimulated, SuchenOnTheSimulatedBusNamesTheSimulatedExpander) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("sim:i2c"));
  bool scanned = false;
  dialog.Search = [&scanned] {
    scanned = true;
    return std::vector<I2cAdapterScan>{};
  };
  dialog.SuchenClick();
  const QString status = dialog.I2cStatus->text();
  EXPECT_FALSE(scanned) << "no hardware is searched for the simulated bus";
  EXPECT_TRUE(status.startsWith(QStringLiteral("/dev/i2c-sim: 0x27"))) << status.toStdString();
  EXPECT_FALSE(status.contains(QStringLiteral("Kein I²C-Bus"))) << status.toStdString();
  EXPECT_EQ(dialog.AddressBox->currentText(), QStringLiteral("0x27"));
  EXPECT_EQ(ChosenOf(dialog).I2c.Adapter, "/dev/i2c-sim");
}

// On the real entry, no bus: the way to try without hardware is named.
TEST(LinkDialogSimulated, NoRealBusPointsToTheSimulatedOne) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("i2c:/dev/i2c-1:0x27"));
  dialog.Search = [] { return std::vector<I2cAdapterScan>{}; };
  dialog.SuchenClick();
  const QString status = dialog.I2cStatus->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Kein I²C-Bus gefunden"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QString::fromUtf8("„Simulierte Anzeige (I²C-Modul)“")))
      << status.toStdString();
  EXPECT_EQ(dialog.BusBox->currentText(), QStringLiteral("/dev/i2c-1"));
}

// "Zweites E" lists "keines" and only the pins the map leaves free; the
// backlight's pin says that it carries the E then.
TEST(LinkDialogSimulated, SecondEnableListsOnlyThePinsTheMapLeavesFree) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("i2c:/dev/i2c-1:0x27"));
  for (const Pcf8574PinMap& map : KnownPcf8574PinMaps()) {
    SCOPED_TRACE(std::string(map.Name));
    dialog.MapBox->setCurrentIndex(
        dialog.MapBox->findData(QString::fromUtf8(map.Name.data(), int(map.Name.size()))));
    ASSERT_EQ(dialog.SecondEnableBox->count(), 2);
    EXPECT_EQ(dialog.SecondEnableBox->itemData(0).toInt(), kNoPin);
    EXPECT_EQ(dialog.SecondEnableBox->itemData(1).toInt(), map.Backlight);
    EXPECT_EQ(dialog.SecondEnableBox->itemText(1).toStdString(),
              "P" + std::to_string(map.Backlight) + " (statt der Beleuchtung)");
  }
}

// The simulated backpack's second E sits on the backlight's pin: the
// backlight's switches are greyed and unticked while it does, with the
// reason as tool tip, and come back as they were.
TEST(LinkDialogSimulated, ASecondEnableOnTheBacklightPinTakesTheBacklightSwitches) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("sim:i2c:backlight=on:polarity=low"));
  EXPECT_EQ(dialog.SecondEnableBox->currentData().toInt(), 3);
  EXPECT_EQ(dialog.SecondEnableBox->currentText().toStdString(), "P3 (statt der Beleuchtung)");
  for (QCheckBox* box : {dialog.BacklightBox, dialog.BacklightLowBox}) {
    EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(box->toolTip().startsWith(QString::fromUtf8("P3 trägt das zweite E")))
        << box->toolTip().toStdString();
  }
  // Handed back as chosen: nothing the user set is lost.
  EXPECT_TRUE(ChosenOf(dialog).I2c.Wiring.BacklightOn);
  EXPECT_TRUE(ChosenOf(dialog).I2c.Wiring.BacklightActiveLow);

  dialog.SecondEnableBox->setCurrentIndex(dialog.SecondEnableBox->findData(kNoPin));
  for (QCheckBox* box : {dialog.BacklightBox, dialog.BacklightLowBox}) {
    EXPECT_TRUE(box->isEnabled()) << box->text().toStdString();
    EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
  }
  // Another map moves the second E to that map's free pin, the backlight's.
  dialog.SecondEnableBox->setCurrentIndex(1);
  dialog.MapBox->setCurrentIndex(dialog.MapBox->findData(QStringLiteral("e4-rs6")));
  EXPECT_EQ(dialog.SecondEnableBox->currentData().toInt(), 7);
  EXPECT_FALSE(dialog.BacklightBox->isEnabled());
  EXPECT_EQ(FormatLinkText(ChosenOf(dialog)),
            "sim:i2c:map=e4-rs6:e2=P7:backlight=on:polarity=low:readback=on");
}

// Without an R/W line the busy flag cannot be read: the switch says so and
// stays unticked until a line is typed, then shows the choice again.
TEST(LinkDialogSimulated, AnEmptyReadWriteTakesTheBusyFlagSwitch) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("gpio:gpiochip0:rs=25:e=24:d=23,17,18,22:readback=on"));
  EXPECT_FALSE(dialog.GpioReadBackBox->isEnabled());
  EXPECT_FALSE(dialog.GpioReadBackBox->isChecked());
  EXPECT_TRUE(dialog.GpioReadBackBox->toolTip().startsWith(QStringLiteral("Nur mit einer R/W")))
      << dialog.GpioReadBackBox->toolTip().toStdString();
  dialog.RwEdit->setText(QStringLiteral("27"));
  EXPECT_TRUE(dialog.GpioReadBackBox->isEnabled());
  EXPECT_TRUE(dialog.GpioReadBackBox->isChecked());
  dialog.GpioReadBackBox->setChecked(false);
  dialog.RwEdit->clear();
  dialog.RwEdit->setText(QStringLiteral("27"));
  EXPECT_FALSE(dialog.GpioReadBackBox->isChecked()) << "the user's choice, kept";
  dialog.Fill(Parsed("gpio:gpiochip0:rs=25:e=24:rw=27:d=23,17,18,22:readback=on"));
  EXPECT_TRUE(dialog.GpioReadBackBox->isEnabled());
  EXPECT_TRUE(dialog.GpioReadBackBox->isChecked());
}

// The window on the parallel port, the simulated expander chosen in the
// dialog: the link switches to it and the glass opens.
class LinkDialogSimulatedSwitch : public MainWindowTest {};

TEST_F(LinkDialogSimulatedSwitch, ChoosingTheSimulatedEntryOpensTheGlass) {
  Create();
  ASSERT_EQ(form->SimulatedDisplay, nullptr);
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    Choose(dialog, Entry::SimulatedI2c);
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
  };
  form->Verbindung1->trigger();
  EXPECT_TRUE(link->Describe().Simulated);
  EXPECT_EQ(link->Describe().Kind, LinkKind::I2c);
  EXPECT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

}  // namespace
}  // namespace lcdbench
