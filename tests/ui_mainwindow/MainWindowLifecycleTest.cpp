// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and closing: the port warning, the settings written at close, a
// save that fails, the port dialog and the simulated display window.
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <csignal>

#include "bus/lpt/NullPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LcdView.h"
#include "ui/PortDialog.h"
#include "ui/SimulatedDisplayWindow.h"

namespace lcdbench {
namespace {

// Takes the main window from its first paint to its close: calibration and start warnings, the
// port dialog, ports and traces that fail, the settings written at the end and the simulated
// display beside the window. Settings, trace and port are prepared before Create() or CreateOn()
// builds the window, and Show() brings it past the calibration. Message boxes are collected in
// messages and answered from answer, so a test counts what the user would have been told. Tests
// that count only what follows the start clear messages or port after Show().
TEST_F(MainWindowTest, TheWarningOfTheProgramIsShownOnceAfterTheCalibration) {
  Create();
  form->AddStartWarning(QStringLiteral("Kein Zugriff."));
  Show();
  ASSERT_EQ(messages.size(), 1u);
  // The warning, then the file the port settings come from.
  EXPECT_EQ(messages[0].text, QStringLiteral("Kein Zugriff.\n\nEinstellungsdatei: ") +
                                  QString::fromStdString(SettingsPath().string()));
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_GT(form->Bus.LoopsPerMs(), 0);
  form->hide();
  Show();
  EXPECT_EQ(messages.size(), 1u) << "first show only";
}

TEST_F(MainWindowTest, TheWindowIsPaintedBeforeTheCalibrationAndTheWarningComesAfterIt) {
  Create();
  form->AddStartWarning(QStringLiteral("Kein Zugriff."));
  // Zero is also the value before the calibration, so a warning that came too early would leave it
  // at zero and fail the last comparison.
  std::int64_t loopsAtWarning = 0;
  form->ShowMessage = [&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
    loopsAtWarning = form->Bus.LoopsPerMs();
    return QMessageBox::Ok;
  };
  // Plain show() instead of the fixture's Show(), which would carry on until the calibration is
  // done and hide the order being tested.
  form->show();
  EXPECT_EQ(form->Bus.LoopsPerMs(), 0) << "showing does not wait for the calibration";
  QApplication::processEvents();
  EXPECT_EQ(form->Bus.LoopsPerMs(), 0) << "the first paint does not either";
  Show();
  EXPECT_GT(form->Bus.LoopsPerMs(), 0);
  EXPECT_EQ(loopsAtWarning, form->Bus.LoopsPerMs());
}

TEST_F(MainWindowTest, ACommandBeforeTheFirstPaintCalibratesFirst) {
  Create();
  const auto before = clock.Current;
  // Called directly on a window that was never shown, so the calibration cannot have been started
  // by a paint.
  form->BitBtn2Click();
  ASSERT_GT(form->Bus.LoopsPerMs(), 0);
  // Calibrated before the first byte: the 500 ms, then a full 3 ms wait
  // before every byte.
  const auto bytes = static_cast<int>(Sent().size());
  // Makes sure that the bound below rests on real traffic and not on the 500 ms alone: with 101
  // bytes it is already 803 ms on the test's clock.
  ASSERT_GT(bytes, 100);
  EXPECT_GE(clock.Current - before, std::chrono::milliseconds(500 + 3 * bytes));
  const auto calibrated = clock.Current;
  Show();
  EXPECT_EQ(clock.Current, calibrated) << "calibrated once: no 500 ms more";
}

TEST_F(MainWindowTest, APortWithoutAccessIsReportedWithItsReason) {
  NullPortIo none(MissingParport0());
  CreateOn(PpdevStart(), SystemsOnPort(none));
  Show();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(
      "/dev/parport0 kann nicht geöffnet werden (nicht vorhanden). Ist das Kernel-Modul ppdev "
      "geladen?")));
}

TEST_F(MainWindowTest, ClosingWritesPortSettingsAndUserCharacters) {
  Create();
  Show();
  // Apply takes the whole set of port settings, so the current LptBidir is passed along to leave
  // it unchanged.
  form->Bus.Apply({.LptAddress = 0x278, .LptBidir = form->Bus.LptBidir()});
  // Eight rows per character: index 63 is row 7 of character 7, the last one, which would be
  // missed by a loop that ends too early.
  form->UserChars[8 * 7 + 7] = 0x1F;
  EXPECT_TRUE(form->close());
  const std::string written = ReadSettings();
  // The address is written in decimal: 0x278 is 2 * 256 + 7 * 16 + 8 = 632. In the same way 0x1F
  // becomes 31 below.
  EXPECT_NE(written.find("LPTADDRESS=632"), std::string::npos) << written;
  EXPECT_NE(written.find("LPTBIDIR=0"), std::string::npos);
  EXPECT_NE(written.find("CHAR7_ROW7=31"), std::string::npos);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, BeendenClosesAsTheTitleBarDoes) {
  Create();
  Show();
  form->Beenden1->trigger();
  EXPECT_FALSE(form->isVisible());
  // 888 is 0x378, the address in use when nothing was chosen: the settings are written at close
  // even without a change.
  EXPECT_NE(ReadSettings().find("LPTADDRESS=888"), std::string::npos);
}

class FailingSaveTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // A folder that is a file: no one, root included, can write below it.
    const auto blocker = std::filesystem::path(dir.path().toStdString()) / "kein-ordner";
    // The temporary stream is closed at the end of this statement, so the blocking file exists
    // before the window is built.
    std::ofstream(blocker) << "x";
    unwritable = blocker / "lcdbench.INI";
    Create(unwritable);
    Show();
  }
  std::filesystem::path unwritable;
};

TEST_F(FailingSaveTest, NeinKeepsTheWindowOpen) {
  answer = QMessageBox::No;
  // close() returns false when the window refuses the close event, which is how No shows up here.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("kann nicht geschrieben werden")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(unwritable.string())));
  EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(FailingSaveTest, JaQuitsWithoutSaving) {
  answer = QMessageBox::Yes;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(std::filesystem::exists(unwritable));
}

// A refused close must leave the window able to ask again: the second attempt brings a second
// message, and only its answer ends the program.
TEST_F(FailingSaveTest, NeinThenJaStillEnds) {
  answer = QMessageBox::No;
  EXPECT_FALSE(form->close());
  answer = QMessageBox::Yes;
  EXPECT_TRUE(form->close());
  EXPECT_EQ(messages.size(), 2u);
}

class PortDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The glass is plugged in but the bytes go to the recorder.
    Create();
    dialog = new TForm3(form.get());
    // The first dialog stays null because these tests open only the port dialog.
    form->SetDialogs(nullptr, dialog);
    Show();
    // Drops what the start sent, so that the recorded bases and accesses belong to the test's own
    // action.
    port.Clear();
  }
  TForm3* dialog = nullptr;
};

TEST_F(PortDialogTest, OkTakesTheNewPortAndTheModuleMovesWithIt) {
  // Stands in for the modal dialog, which would wait for a user. Returning true means OK, false
  // means cancel.
  form->RunPortDialog = [](TForm3& shown) {
    auto* list = shown.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    list->setCurrentIndex(1);  // LPT 2
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_EQ(form->Bus.LptAddress(), 0x278);
  // Comparing the whole list also proves that the base was set exactly once.
  EXPECT_EQ(port.Bases, std::vector<std::uint16_t>{0x278}) << "the port follows the address";
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(port.Accesses.empty()) << "nothing sent";
  EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing saved until the close";
}

TEST_F(PortDialogTest, TheDialogIsFilledFromTheSettings) {
  form->Bus.Apply({.LptAddress = 0x3BC, .LptBidir = form->Bus.LptBidir()});
  // Read inside the callback, at the moment the user would see the dialog; the expected form is a
  // dollar sign and four hex digits.
  QString shownAddress;
  form->RunPortDialog = [&shownAddress](TForm3& shown) {
    shownAddress = shown.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
    return false;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_EQ(shownAddress, QStringLiteral("$03BC"));
  EXPECT_EQ(form->Bus.LptAddress(), 0x3BC) << "cancel changes nothing";
}

TEST_F(PortDialogTest, AnInvalidAddressIsReportedAndTheOldOneKept) {
  form->RunPortDialog = [](TForm3& shown) {
    shown.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);  // andere
    shown.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("abc"));
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  // OK was pressed, yet the address from before stays, and the message quotes the rejected input.
  EXPECT_EQ(form->Bus.LptAddress(), 0x378);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("abc")));
}

// A port whose access can be taken away, as a device that is unplugged or
// an address where no port is.
class FailingPort final : public PortIo {
 public:
  bool Started = true;
  // With the default 0 none of the addresses used here is refused.
  std::uint16_t RefusedBase = 0;  // UseBase of this base loses the access
  int WritesUntilLost = -1;       // -1: never

  // Counts down to the write that loses the port. With 3, the first two writes leave access intact
  // and the third takes it away; at 0 the counter rests, and -1 never starts it.
  void PortWriteByte(std::uint16_t, std::uint8_t) override {
    if (WritesUntilLost > 0 && --WritesUntilLost == 0) {
      Started = false;
    }
  }
  std::uint8_t PortReadByte(std::uint16_t) override { return 0x00; }
  bool PortDriverStarted() const override { return Started; }
  // Reports a failure only while the access is lost. ENODEV is what the messages show as "Gerät
  // nicht vorhanden".
  std::optional<AccessFailure> Failure() const override {
    if (Started) {
      return std::nullopt;
    }
    AccessFailure failure;
    failure.Of = AccessFailure::Backend::Ppdev;
    failure.What = AccessFailure::Step::Access;
    failure.Errno = ENODEV;
    failure.Path = "/dev/parport9";
    failure.Call = "PPWDATA";
    return failure;
  }
  // Works both ways: the refused base loses the access, and a change to another base gives it
  // back.
  void UseBase(std::uint16_t base) override { Started = base != RefusedBase; }
};

class LostPortTest : public MainWindowTest {
 protected:
  void SetUp() override {
    CreateOn(PpdevStart(), SystemsOnPort(failing));
    dialog = new TForm3(form.get());
    form->SetDialogs(nullptr, dialog);
    Show();
    // Whatever the start reported is dropped, so the tests count only messages about the lost
    // port.
    messages.clear();
  }
  void ChooseLpt2() {
    form->RunPortDialog = [](TForm3& shown) {
      shown.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
      return true;
    };
    form->Druckerschnittstelle1->trigger();
  }
  FailingPort failing;
  TForm3* dialog = nullptr;
};

TEST_F(LostPortTest, AnAddressWithoutAPortIsReportedWhenChosen) {
  // Set after the start, so the port is reachable until the dialog moves it to 0x278.
  failing.RefusedBase = 0x278;
  ChooseLpt2();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(
      "Zugriff auf /dev/parport9 fehlgeschlagen (PPWDATA: Gerät nicht vorhanden)")));
  EXPECT_EQ(form->Bus.LptAddress(), 0x278) << "the choice is kept";
}

TEST_F(LostPortTest, AReachableAddressIsNotReported) {
  failing.RefusedBase = 0x3BC;
  ChooseLpt2();
  EXPECT_TRUE(messages.empty());
}

TEST_F(LostPortTest, APortLostDuringACommandIsReportedOnce) {
  failing.WritesUntilLost = 3;
  form->BitBtn2->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(
      "Zugriff auf /dev/parport9 fehlgeschlagen (PPWDATA: Gerät nicht vorhanden)")));
  // The port is still lost at this click, as nothing has set a new base, but the loss has already
  // been reported.
  form->BitBtn2->click();
  EXPECT_EQ(messages.size(), 1u) << "said when it happens, not at every command";
}

TEST_F(MainWindowTest, ATraceThatLosesLinesIsReportedOnceAndTheBytesStillGo) {
  // On Linux /dev/full can be opened, but writing to it fails as on a full disk. Systems without
  // it skip the test.
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  std::error_code error;
  // Opened before Create(), so that the window is built with the trace.
  traceFile = TraceFile::Open("/dev/full", clock, error);
  ASSERT_NE(traceFile, nullptr) << error.message();
  Create();
  Show();
  messages.clear();
  port.Clear();
  form->CheckBox1->click();
  form->CheckBox1->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("--trace")));
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("(Datenträger ist voll).")))
      << messages[0].text.toStdString();
  // Two clicks, on and off, with two instructions each make four.
  EXPECT_EQ(Sent().size(), 4u) << "two instructions per click reach the port";
}

// A trace into a pipe whose reader stops (`--trace /dev/stdout | head`):
// said once, the commands go on, and the settings are saved as usual.
TEST_F(MainWindowTest, ATraceIntoAPipeThatClosesIsSaidOnceAndTheSessionGoesOn) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // As the program does at its start.
  const auto former = std::signal(SIGPIPE, SIG_IGN);
  std::error_code error;
  // Opening the descriptor through /proc gives the trace its own write end, so the test can close
  // its copy right after.
  traceFile = TraceFile::Open("/proc/self/fd/" + std::to_string(ends[1]), clock, error);
  ::close(ends[1]);
  ASSERT_NE(traceFile, nullptr) << error.message();
  Create();
  Show();
  ::close(ends[0]);  // the reader goes away
  messages.clear();
  port.Clear();
  form->BitBtn1->click();
  form->BitBtn2->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("(wer aus der Pipe las, hat aufgehört)")))
      << messages[0].text.toStdString();
  EXPECT_FALSE(Sent().empty()) << "the bytes still reach the port";
  form->Bus.Apply({.LptAddress = 0x278, .LptBidir = form->Bus.LptBidir()});
  EXPECT_TRUE(form->close());
  EXPECT_NE(ReadSettings().find("LPTADDRESS=632"), std::string::npos) << ReadSettings();
  // The window and the link go before the former handler returns, so anything they still write on
  // the way out finds SIGPIPE ignored.
  form.reset();
  link.reset();
  std::signal(SIGPIPE, former);
}

using SimulatedDisplayTest = MainWindowTest;

TEST_F(SimulatedDisplayTest, TheModuleMovesWithTheChosenAddress) {
  // The dollar sign marks a hex address in the settings file, as in the dialog.
  WriteSettings("[COMMON]\nLPTADDRESS=$3BC\n");
  CreateOn(SimStart(), NoHardware());
  EXPECT_EQ(Module().BaseAddress(), 0x3BC) << "where the settings put the port";
  form->SetDialogs(nullptr, new TForm3(form.get()));
  form->RunPortDialog = [](TForm3& shown) {
    shown.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);  // LPT 2
    return true;
  };
  form->Druckerschnittstelle1->trigger();
  EXPECT_EQ(Module().BaseAddress(), 0x278);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SimulatedDisplayTest, ShownBesideTheMainWindowAndClosedOnlyWithIt) {
  CreateOn(SimStart(), NoHardware());
  Show();
  SimulatedDisplayWindow* glass = form->SimulatedDisplay;
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->windowTitle(), QStringLiteral("Simulierte Anzeige"));
  EXPECT_TRUE(glass->isVisible());
  // Moved to the top-left corner, the main window leaves room below it on
  // the offscreen screen (800 x 600), not beside it: the glass follows.
  form->move(0, 0);
  QApplication::processEvents();
  EXPECT_FALSE(glass->frameGeometry().intersects(form->frameGeometry()));
  EXPECT_GT(glass->frameGeometry().top(), form->frameGeometry().bottom());
  EXPECT_EQ(glass->geometry().left(), form->geometry().left());
  // Closed by itself, the glass refuses; it disappears only when the main window closes, as the
  // last checks show.
  EXPECT_FALSE(glass->close());
  EXPECT_TRUE(glass->isVisible());
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(glass->isVisible());
}

TEST_F(SimulatedDisplayTest, AnotherProfileIsPlacedAgainWholeOnTheScreenAndOffTheWindow) {
  WriteSettings(
      "[COMMON]\nDISPLAYTYPE=Klein\n[Klein]\nTxtResX=8\nTxtResY=1\n[Gross]\nTxtResX=40\n");
  CreateOn(SimStart(), NoHardware());
  Show();
  form->move(0, 0);
  QApplication::processEvents();
  const QRect screen = form->screen()->availableGeometry();  // 800 x 600 offscreen
  SimulatedDisplayWindow* glass = form->SimulatedDisplay;
  // Measured while Klein with its 8 columns is active, since DISPLAYTYPE selects it at the start.
  const int narrow = glass->width();
  for (QAction* item : DisplayTypeItems(*form->Displaytyp1)) {
    item->trigger();
    // Lets the pending events place and resize the glass before it is measured.
    QApplication::processEvents();
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_FALSE(glass->frameGeometry().intersects(form->frameGeometry()));
    EXPECT_TRUE(screen.contains(glass->frameGeometry()));
  }
  // The 40-column glass (last in the menu) is wider than the 8-column one,
  // and its dots are smaller than usual so that it fits the screen.
  EXPECT_GT(glass->width(), narrow);
  EXPECT_LE(glass->width(), screen.width());
}

TEST_F(SimulatedDisplayTest, TheGlassFollowsTheProfile) {
  WriteSettings("[COMMON]\nDISPLAYTYPE=Klein\n[Klein]\nTxtResX=20\nTxtResY=2\n[Gross]\n");
  CreateOn(SimStart(), NoHardware());
  Show();
  const LcdView& view = *form->SimulatedDisplay->View();
  // Positions count from 0 through the rows: 39 is 1 * 20 + 19, the last of 20 x 2, and 40 lies
  // outside and has an empty rectangle. For 27 x 4 the last is 3 * 27 + 26 = 107.
  EXPECT_FALSE(view.DotRect(39, 0, 0).isEmpty()) << "row 2, column 20 of 20 x 2";
  EXPECT_TRUE(view.DotRect(40, 0, 0).isEmpty());
  const QSize small = form->SimulatedDisplay->size();
  form->Displaytyp1->actions()[1]->trigger();  // Gross: the built-in 27 x 4
  QApplication::processEvents();
  EXPECT_FALSE(view.DotRect(107, 0, 0).isEmpty()) << "row 4, column 27 of 27 x 4";
  EXPECT_GT(form->SimulatedDisplay->width(), small.width());
  EXPECT_GT(form->SimulatedDisplay->height(), small.height());
}

TEST_F(SimulatedDisplayTest, NoneWithoutTheSimulatedModule) {
  Create();
  Show();
  EXPECT_EQ(form->SimulatedDisplay, nullptr);
}

TEST_F(SimulatedDisplayTest, TheModuleAnswersAtTheAddressOfTheSettings) {
  WriteSettings("[COMMON]\nLPTADDRESS=$278\n");
  CreateOn(SimStart(), NoHardware());
  EXPECT_EQ(Module().BaseAddress(), 0x278);
}

}  // namespace
}  // namespace lcdbench
