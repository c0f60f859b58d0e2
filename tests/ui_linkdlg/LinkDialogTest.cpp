// SPDX-License-Identifier: GPL-3.0-or-later
// The link dialog: filled from settings and read back, refusing what does
// not fit, "Suchen" and "Pin-Belegung erkennen" through their seams; and the
// main window's command that switches to the chosen link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "settings/LinkSettingsFile.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"
#include "tests/fixtures/qt/GlassPaints.h"
#include "tests/ui_linkdlg/ParsedLink.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LcdView.h"
#include "ui/LinkDialog.h"
#include "ui/LinkProblemText.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/SpinEdit.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

TEST(LinkDialog, ShowsAndHandsBackEverySetting) {
  TLinkDialog dialog;
  for (const char* text :
       {"i2c:/dev/i2c-3:0x3F:map=e4-rs6:e2=P7:backlight=off:polarity=low:readback=off",
        "i2c:/dev/i2c-1:0x20:map=standard:e2=none:backlight=on:polarity=high:readback=on",
        "gpio:gpiochip1:rs=7:e=8:e2=12:rw=9:d=1,2,3,4,5,6,10,11:readback=off",
        "gpio:gpiochip0:rs=25:e=24:d=23,17,18,22:readback=on"}) {
    const LinkSettings settings = Parsed(text);
    dialog.Fill(settings);
    QString error;
    const std::optional<LinkSettings> chosen = dialog.Chosen(error);
    ASSERT_TRUE(chosen) << text << ": " << error.toStdString();
    EXPECT_EQ(FormatLinkText(*chosen), text);
    EXPECT_EQ(dialog.Pages->currentIndex(), settings.Kind == LinkKind::I2c ? 1 : 2) << text;
  }
  dialog.Fill(LinkSettings{});
  QString error;
  EXPECT_EQ(dialog.Chosen(error)->Kind, LinkKind::ParallelPort);
  EXPECT_EQ(dialog.Pages->currentIndex(), 0);
}

// A simulated link stays simulated through the dialog, on the simulated
// device; the real entry of its kind makes it real again, on the real device
// typed before (or the usual one), with the rest of the page as it was.
TEST(LinkDialog, KeepsASimulatedLinkSimulated) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("sim:i2c"));
  QString error;
  std::optional<LinkSettings> chosen = dialog.Chosen(error);
  ASSERT_TRUE(chosen) << error.toStdString();
  EXPECT_TRUE(chosen->Simulated);
  EXPECT_EQ(chosen->I2c.Adapter, "/dev/i2c-sim");
  EXPECT_FALSE(dialog.BusBox->isEnabled()) << "the simulated bus is the only one";
  dialog.KindBox->setCurrentIndex(
      dialog.KindBox->findData(static_cast<int>(TLinkDialog::Entry::I2c)));
  chosen = dialog.Chosen(error);
  ASSERT_TRUE(chosen) << error.toStdString();
  EXPECT_FALSE(chosen->Simulated);
  EXPECT_EQ(chosen->I2c.Adapter, "/dev/i2c-1");
  EXPECT_EQ(chosen->I2c.Wiring.SecondEnable, 3) << "the page keeps what it shows";
  EXPECT_TRUE(dialog.BusBox->isEnabled());

  dialog.Fill(Parsed("i2c:/dev/i2c-5:0x3F"));
  dialog.KindBox->setCurrentIndex(
      dialog.KindBox->findData(static_cast<int>(TLinkDialog::Entry::SimulatedI2c)));
  chosen = dialog.Chosen(error);
  ASSERT_TRUE(chosen) << error.toStdString();
  EXPECT_TRUE(chosen->Simulated);
  EXPECT_EQ(chosen->I2c.Address, 0x3F);
  dialog.KindBox->setCurrentIndex(
      dialog.KindBox->findData(static_cast<int>(TLinkDialog::Entry::I2c)));
  EXPECT_EQ(dialog.Chosen(error)->I2c.Adapter, "/dev/i2c-5");

  dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27"));
  EXPECT_FALSE(dialog.Chosen(error)->Simulated) << "a real link keeps its device's name";
}

struct RefusedCase {
  const char* name;
  const char* start;
  void (*edit)(TLinkDialog&);
  const char* errorPart;
};

class LinkDialogRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(LinkDialogRefuses, WhatDoesNotFitWithItsReason) {
  TLinkDialog dialog;
  dialog.Fill(Parsed(GetParam().start));
  GetParam().edit(dialog);
  QString error;
  EXPECT_FALSE(dialog.Chosen(error));
  EXPECT_NE(error.indexOf(QString::fromUtf8(GetParam().errorPart)), -1) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkDialogRefuses,
    testing::Values(
        RefusedCase{"NoBus", "i2c:/dev/i2c-1:0x27",
                    [](TLinkDialog& d) { d.BusBox->setEditText(QString()); }, "I²C-Bus"},
        RefusedCase{"NoExpanderAddress", "i2c:/dev/i2c-1:0x27",
                    [](TLinkDialog& d) { d.AddressBox->setEditText(QStringLiteral("0x50")); },
                    "PCF8574"},
        RefusedCase{"ThreeDataLines", "gpio:gpiochip0:rs=1:e=2:d=3,4,5,6",
                    [](TLinkDialog& d) { d.DataEdit->setText(QStringLiteral("3,4,5")); }, "vier"},
        RefusedCase{"NoChip", "gpio:gpiochip0:rs=1:e=2:d=3,4,5,6",
                    [](TLinkDialog& d) { d.ChipEdit->clear(); }, "GPIO-Chip"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(LinkDialog, SuchenListsBusesAndTakesTheFirstExpander) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("i2c:/dev/i2c-9:0x20"));
  dialog.Search = [] {
    return std::vector<I2cAdapterScan>{
        {"/dev/i2c-0", {}, 0}, {"/dev/i2c-1", {0x27, 0x3F}, 0}, {"/dev/i2c-2", {}, EACCES}};
  };
  dialog.SuchenClick();
  EXPECT_EQ(dialog.BusBox->count(), 3);
  EXPECT_EQ(dialog.BusBox->currentText(), QStringLiteral("/dev/i2c-1"));
  EXPECT_EQ(dialog.AddressBox->count(), 2);
  EXPECT_EQ(dialog.AddressBox->currentText(), QStringLiteral("0x27"));
  const QString status = dialog.I2cStatus->text();
  EXPECT_NE(status.indexOf(QStringLiteral("/dev/i2c-1: 0x27, 0x3F")), -1) << status.toStdString();
  EXPECT_NE(status.indexOf(QStringLiteral("/dev/i2c-0: kein Baustein")), -1);
  EXPECT_NE(status.indexOf(QStringLiteral("Gruppe i2c")), -1);
  QString error;
  EXPECT_EQ(dialog.Chosen(error)->I2c.Address, 0x27);
  EXPECT_EQ(dialog.Chosen(error)->I2c.Adapter, "/dev/i2c-1");
}

TEST(LinkDialog, ErkennenSelectsTheMapFoundOnTheChosenExpander) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("i2c:/dev/i2c-4:0x3E"));
  I2cLinkSettings asked;
  dialog.DetectPinMap = [&asked](const LinkSettings& settings) {
    asked = settings.I2c;
    return PinMapDetection{*FindPcf8574PinMap("rs4-e6"), QStringLiteral("Erkannt: rs4-e6")};
  };
  dialog.ErkennenClick();
  EXPECT_EQ(asked.Adapter, "/dev/i2c-4");
  EXPECT_EQ(asked.Address, 0x3E);
  EXPECT_EQ(dialog.MapBox->currentData().toString(), QStringLiteral("rs4-e6"));
  EXPECT_EQ(dialog.I2cStatus->text(), QStringLiteral("Erkannt: rs4-e6"));
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    dialog.show();
    dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/linkdialog.png"));
  }
}

// The answer of "Pin-Belegung erkennen" runs to two or three lines: the
// dialog grows for them, so that none is cut at the top or the bottom.
TEST(LinkDialog, TheWholeDetectionAnswerIsShown) {
  TLinkDialog dialog;
  dialog.Fill(Parsed("i2c:/dev/i2c-4:0x3E"));
  dialog.show();
  QApplication::processEvents();
  const QString answer = QString::fromUtf8(
      "Erkannt: Pin-Belegung standard. Das Display ist neu initialisiert; die ersten vier "
      "Zeichen der ersten Zeile sind überschrieben.");
  dialog.DetectPinMap = [&answer](const LinkSettings&) {
    return PinMapDetection{*FindPcf8574PinMap("standard"), answer};
  };
  dialog.ErkennenClick();
  QApplication::processEvents();
  const QLabel& status = *dialog.I2cStatus;
  ASSERT_EQ(status.text(), answer);
  EXPECT_GE(status.height(), status.heightForWidth(status.width()))
      << status.height() << " for " << status.heightForWidth(status.width());
  EXPECT_GE(status.height(), 2 * status.fontMetrics().lineSpacing());
  // Within the page and the dialog, above the buttons.
  const QRect inDialog(status.mapTo(&dialog, QPoint(0, 0)), status.size());
  EXPECT_TRUE(dialog.rect().contains(inDialog));
  EXPECT_LT(inDialog.bottom(), dialog.OkButton->geometry().top());
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/linkdialog-erkannt.png"));
  }
}

// The main window switching to a link chosen in the dialog: a simulated
// backpack stands in for the device.
class LinkCommandTest : public MainWindowTest {
 protected:
  // The window's link talks to the expander below: it must go first.
  ~LinkCommandTest() override {
    form.reset();
    link.reset();
  }

  SimulatedModule module{clock};
  SimulatedPcf8574 expander{module, KnownPcf8574PinMaps().front(), 3};
  SimulatedPcf8574* target = &expander;  // the expander the next open reaches
  int opened = 0;

  // The parallel port is the recording port; i2c-dev reaches `target`,
  // counted.
  LinkSystems Systems() {
    LinkSystems systems = SystemsOnPort(port);
    systems.MakeI2c = [this] {
      ++opened;
      return std::make_unique<I2cSystemRef>(*target);
    };
    return systems;
  }

  // "Pin-Belegung erkennen" in the dialog on `text`'s expander; the status
  // it shows.
  QString DetectIn(const char* text) {
    QString status;
    form->RunLinkDialog = [&status, text](TLinkDialog& dialog) {
      dialog.Fill(Parsed(text));
      dialog.ErkennenClick();
      status = dialog.I2cStatus->text();
      return false;
    };
    form->Verbindung1->trigger();
    return status;
  }
};

// A backpack wired in none of the known ways: detection finds nothing.
constexpr Pcf8574PinMap kUnknownMap{"odd", 2, 1, 0, 3, {4, 5, 6, 7}};

TEST_F(LinkCommandTest, ErkennenOnAnotherExpanderReleasesItWhateverItFinds) {
  const struct {
    Pcf8574PinMap wiredAs;
    const char* said;
  } cases[] = {
      {*FindPcf8574PinMap("e4-rs6"), "Erkannt: Pin-Belegung e4-rs6"},
      {kUnknownMap, "Keine der bekannten Pin-Belegungen"},
  };
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), Systems());
  for (const auto& wiring : cases) {
    SCOPED_TRACE(wiring.said);
    SimulatedModule other{clock};
    SimulatedPcf8574 backpack{other, wiring.wiredAs};
    target = &backpack;
    const int before = opened;
    const QString status = DetectIn("i2c:/dev/i2c-sim:0x27:readback=on");
    EXPECT_EQ(opened, before + 1);
    EXPECT_TRUE(status.startsWith(QString::fromUtf8(wiring.said))) << status.toStdString();
    EXPECT_FALSE(backpack.IsOpen());
  }
  // The parallel port is still the link in use.
  port.Accesses.clear();
  form->BitBtn1Click();
  EXPECT_FALSE(port.Accesses.empty());
}

TEST_F(LinkCommandTest, ErkennenOnTheExpanderInUseKeepsItOpen) {
  CreateOn(StartOn(Parsed("i2c:/dev/i2c-sim:0x27:e2=P3")), Systems());
  const QString status = DetectIn("i2c:/dev/i2c-sim:0x27:e2=P3:readback=on");
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(status.startsWith(QStringLiteral("Erkannt: Pin-Belegung standard")))
      << status.toStdString();
  EXPECT_TRUE(expander.IsOpen());
}

// The detection writes its pattern into the first four cells and reads it
// back: the glass shows that at once, and the cursor is back where "Spalte"
// and "Zeile" say, not after the pattern.
TEST_F(LinkCommandTest, ErkennenShowsThePatternOnTheGlassAndPutsTheCursorBack) {
  // The simulated expander in use: its module is on the glass.
  CreateOn(StartOn(Parsed("sim:i2c")), Systems());
  Show();
  form->BitBtn1Click();
  form->CheckBox1->click();      // the line cursor on
  form->SpinEdit1->SetValue(3);  // column 3 of row 1: address 0x02
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  const SimulatedModule& glassModule = *link->Module();
  GlassPaints paints(*form->SimulatedDisplay->View(), glassModule);
  ASSERT_TRUE(paints.WaitUntilDrawn());

  const QString status = DetectIn("sim:i2c:readback=on");
  ASSERT_TRUE(status.startsWith(QStringLiteral("Erkannt"))) << status.toStdString();
  EXPECT_EQ(opened, 0) << "the expander in use, none opened";
  const Hd44780& first = glassModule.Controller(0);
  EXPECT_EQ(first.Ddram()[first.DdramIndex(0x00)], 0x5A) << "the pattern";
  EXPECT_EQ(first.AddressCounter(), 0x02);
  EXPECT_TRUE(first.CursorOn());
  EXPECT_TRUE(first.DisplayOn());
  EXPECT_TRUE(paints.WaitUntilDrawn());
}

TEST_F(LinkCommandTest, AChosenLinkIsReleasedWhenAnotherIsChosen) {
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), Systems());
  SimulatedModule other{clock};
  SimulatedPcf8574 first{other, KnownPcf8574PinMaps().front()};
  target = &first;
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27"));
    return true;
  };
  form->Verbindung1->trigger();
  EXPECT_TRUE(first.IsOpen());
  target = &expander;
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27:e2=P3"));
    return true;
  };
  form->Verbindung1->trigger();
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(expander.IsOpen());
}

TEST_F(LinkCommandTest, OkSwitchesToTheLinkAndTheCloseKeepsIt) {
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), Systems());
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27:e2=P3"));
    return true;
  };
  form->Verbindung1->trigger();
  EXPECT_EQ(opened, 1);
  port.Accesses.clear();
  form->BitBtn1Click();
  // Everything went over the expander; the parallel port saw nothing.
  EXPECT_TRUE(port.Accesses.empty());
  EXPECT_TRUE(module.Controller(0).DisplayOn());
  EXPECT_TRUE(module.Controller(1).DisplayOn());
  EXPECT_FALSE(module.Controller(0).EightBitInterface());
  EXPECT_TRUE(form->close());
  const LinkSettingsRead read = LoadLinkSettings(SettingsPath());
  EXPECT_EQ(read.Settings.Kind, LinkKind::I2c)
      << (read.Problem ? read.Problem->Key : std::string());
  EXPECT_EQ(read.Settings.I2c.Adapter, "/dev/i2c-sim");
}

TEST_F(LinkCommandTest, TheStatusLineNamesTheNewLinkAtOnce) {
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), Systems());
  const QString before = form->StatusBar1->PortLabel()->FullText();
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27:e2=P3"));
    return true;
  };
  form->Verbindung1->trigger();
  // Not only after the next command: the technician looks here to see what
  // the dialog did.
  const QString after = form->StatusBar1->PortLabel()->FullText();
  EXPECT_NE(after.toStdString(), before.toStdString());
  EXPECT_TRUE(after.contains(QStringLiteral("/dev/i2c-sim"))) << after.toStdString();
}

TEST_F(LinkCommandTest, CancelChangesNothingAndAParallelPortFileStaysOne) {
  WriteSettings("[COMMON]\r\nLPTADDRESS=888\r\n");
  CreateOn(PpdevStart(), Systems());
  form->RunLinkDialog = [](TLinkDialog& dialog) {
    dialog.Fill(Parsed("i2c:/dev/i2c-sim:0x27"));
    return false;
  };
  form->Verbindung1->trigger();
  EXPECT_EQ(opened, 0);
  form->BitBtn1Click();
  EXPECT_FALSE(port.Accesses.empty());
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ReadSettings().find("LINK"), std::string::npos) << ReadSettings();
}

TEST_F(LinkCommandTest, AnExpanderThatVanishesIsSaidOnceWithItsReason) {
  CreateOn(StartOn(Parsed("i2c:/dev/i2c-sim:0x27:e2=P3")), Systems());
  form->BitBtn1Click();
  const std::size_t before = messages.size();
  expander.FailWith = EREMOTEIO;
  form->BitBtn2Click();
  form->BitBtn2Click();
  ASSERT_EQ(messages.size(), before + 1);
  const QString& text = messages.back().text;
  EXPECT_NE(text.indexOf(QStringLiteral("Auf das Display kann nicht zugegriffen werden")), -1)
      << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("/dev/i2c-sim")), -1) << text.toStdString();
}

}  // namespace
}  // namespace lcdbench
