// SPDX-License-Identifier: GPL-3.0-or-later
// "Signalverlauf...": where it sits in the menu, what the window shows of
// the last command (its lines and the bytes under the pulses), zoom,
// "Als VCD speichern..." and its refusals, and that it records only while
// it is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "link/SignalRecording.h"
#include "tests/fixtures/VcdReader.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/FittingFont.h"
#include "ui/SignalView.h"
#include "ui/SignalWindow.h"

namespace lcdbench {
namespace {

// Drives the signal window on a simulated link: a button of the main window sends a command, the
// recording keeps its level changes, and the window shows them or writes them as VCD. The fixture
// tests open the window from the menu before sending, since nothing is recorded while it is
// closed. The two tests at the end do without the main window and wire clock, link, recording and
// view themselves. There the order is attach, send, EndCommand, then Refresh or SetCommand, and
// detach last.
class SignalWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    CreateOn(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{});
    Show();
  }

  // Goes the user's way through the menu action and finds the window by its object name; null if
  // there is none. A second call after closing returns the same window, which RecordsOnlyWhileOpen
  // relies on.
  SignalWindow* Open() {
    form->Signalverlauf1->trigger();
    QApplication::processEvents();
    return form->findChild<SignalWindow*>(QStringLiteral("SignalWindow"));
  }

  // Saved where LCDBENCH_GRAB_DIR names, for a person to look at.
  static void Grab(QWidget& widget, const char* name) {
    // Without the variable nothing is written, and the result of save() is dropped, so a picture
    // that fails to save does not fail a test.
    if (const char* folder = std::getenv("LCDBENCH_GRAB_DIR")) {
      widget.grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name));
    }
  }
};

TEST_F(SignalWindowTest, ItsCommandFollowsTheLinkCommandWithAnAccessKeyOfItsOwn) {
  const QList<QAction*> items = form->Displaytyp1->actions();
  const qsizetype link = items.indexOf(form->Verbindung1);
  ASSERT_GE(link, 0);
  // Guards the items[link + 1] below: were the link command the last entry, the index would run
  // past the list.
  ASSERT_LT(link + 1, items.size());
  EXPECT_EQ(items[link + 1], form->Signalverlauf1);
  EXPECT_EQ(form->Signalverlauf1->text(), QString::fromUtf8("&Signalverlauf..."));
  EXPECT_EQ(items.back(), form->DisplayPruefen1);
  for (QAction* item : items) {
    if (item != form->Signalverlauf1) {
      // A second &S in this menu would make the key ambiguous, so the key would only move between
      // the entries instead of running one. Case is ignored because access keys do not tell S from
      // s.
      EXPECT_FALSE(item->text().contains(QStringLiteral("&S"), Qt::CaseInsensitive))
          << item->text().toStdString();
    }
  }
}

TEST_F(SignalWindowTest, ShowsTheLastCommandsLinesAndTheBytesUnderThePulses) {
  SignalWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Signalverlauf"));
  // The window opens before any command, so there is nothing to save and the note announces the
  // next command instead.
  EXPECT_FALSE(window->SaveButton()->isEnabled()) << "nothing recorded yet";
  EXPECT_TRUE(window->Note()->text().contains(QString::fromUtf8("nächsten Befehls")));
  Grab(*window, "signalverlauf-empty.png");

  form->BitBtn1->click();  // Display initialisieren
  // Twelve signal lines come first, then one row of decoded bytes per enable line, fourteen rows
  // in all.
  EXPECT_EQ(window->View()->RowNames(),
            QStringList({"RS", "RW", "E1", "E2", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
                         "E1 Byte", "E2 Byte"}));
  // The labels found depend on the width of the view, so the size is set and the resize processed
  // before they are read.
  window->resize(900, window->sizeHint().height());
  QApplication::processEvents();
  const QStringList init = window->View()->VisibleLabels(0);
  ASSERT_FALSE(init.isEmpty());
  EXPECT_EQ(init.front(), QStringLiteral("0x38 Function set"));
  EXPECT_TRUE(window->SaveButton()->isEnabled());
  EXPECT_TRUE(TextsFit(*window));
  Grab(*window, "signalverlauf-init.png");
  // As small as the layout lets it be: every text still whole.
  window->resize(1, 1);
  QApplication::processEvents();
  EXPECT_TRUE(TextsFit(*window));
  Grab(*window, "signalverlauf-small.png");
  // The rows that have no room scroll under the axis.
  SignalView& small = *window->View();
  // Only a view too low for its rows has something to scroll; with a maximum of 0 the check after
  // the key presses would pass without any scrolling.
  ASSERT_GT(small.verticalScrollBar()->maximum(), 0);
  small.setFocus();
  // One press per row is enough to reach the end from any start, and the value stays at the
  // maximum if fewer would do.
  for (int row = 0; row < 14; ++row) {
    QTest::keyClick(&small, Qt::Key_Down);
  }
  EXPECT_EQ(small.verticalScrollBar()->value(), small.verticalScrollBar()->maximum());
  Grab(*window, "signalverlauf-small-scrolled.png");
  window->resize(900, window->sizeHint().height());
  QApplication::processEvents();

  // With the busy flag read back, the bytes follow each other closely.
  link->ParallelPortBus().Apply({.LptBidir = true});
  form->Memo1->setPlainText(QStringLiteral("Kavrek"));
  form->BitBtn2->click();  // Text übertragen
  QApplication::processEvents();
  // The text's first byte within the first screen at some zoom.
  bool found = false;
  // Looks at up to twelve screens, one page further right after a miss, because the waits between
  // bytes decide how far along the K lies.
  for (int step = 0; step < 12 && !found; ++step) {
    found = window->View()->VisibleLabels(0).contains(QStringLiteral("'K'"));
    if (!found) {
      window->View()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
  }
  EXPECT_TRUE(found) << window->View()->VisibleLabels(0).join(" | ").toStdString();
  Grab(*window, "signalverlauf-text.png");
}

// Traces the scale through the controls: plus gives 2 x start, two minus give start / 2, the
// button returns to start, and the wheel ends at 2 x start. A step is thus a factor of two
// whichever control makes it.
TEST_F(SignalWindowTest, WheelAndKeysZoomAndTheScrollRangeFollows) {
  SignalWindow* window = Open();
  form->BitBtn1->click();
  window->resize(900, 400);
  QApplication::processEvents();
  SignalView& view = *window->View();
  const double start = view.Scale();
  const int range = view.horizontalScrollBar()->maximum();
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(view.Scale(), 2 * start);
  EXPECT_GT(view.horizontalScrollBar()->maximum(), range);
  QTest::keyClick(&view, Qt::Key_Minus);
  QTest::keyClick(&view, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(view.Scale(), start / 2);
  window->ZoomInButton()->click();
  EXPECT_DOUBLE_EQ(view.Scale(), start);
  // The wheel: one notch up doubles the scale about the pointer.
  const QPointF at(view.viewport()->width() / 2.0, 20);
  // The pixel delta stays empty and the angle delta is 120, so the view has to work from the
  // angle, as with an ordinary mouse wheel.
  QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Sent to the viewport, since that is the widget under the pointer in a scroll area; sendEvent
  // returns after delivery, so the scale can be read at once.
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_DOUBLE_EQ(view.Scale(), 2 * start);
  // Zoomed out far, more bytes have room than fit one screen at the start.
  for (int i = 0; i < 3; ++i) {
    view.ZoomOut();
  }
  const qsizetype far = view.VisibleLabels(0).size();
  for (int i = 0; i < 6; ++i) {
    view.ZoomIn();
  }
  EXPECT_NE(far, view.VisibleLabels(0).size());
}

TEST_F(SignalWindowTest, SavesWhatItShowsAndNeverIntoTheSettingsFile) {
  SignalWindow* window = Open();
  form->BitBtn1->click();
  const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "s.vcd";
  // Takes the place of the file dialog, which would otherwise wait for a user; the click then runs
  // the rest of the save.
  window->AskSaveFile = [&] { return QString::fromStdString(file.string()); };
  window->SaveButton()->click();
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const VcdRead read = ReadVcd(text.str());
  EXPECT_TRUE(read.Problems.empty());
  // The eight data lines plus RS, RW, E1 and E2; the two byte rows are derived from these and are
  // not wires in the file.
  EXPECT_EQ(read.Wires.size(), 12u);
  EXPECT_GT(read.Changes.size(), 100u);
  EXPECT_TRUE(messages.empty());

  // Gives the settings file known content, so that the comparison after the refused save shows it
  // untouched. SaveTo is called directly from here on, past the file question.
  WriteSettings("[Allgemein]\n");
  const std::string before = ReadSettings();
  EXPECT_FALSE(window->SaveTo(SettingsPath()));
  EXPECT_EQ(ReadSettings(), before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("Einstellungsdatei")));

  // A folder that does not exist: said with the reason.
  EXPECT_FALSE(window->SaveTo(file.parent_path() / "fehlt" / "s.vcd"));
  // The messages add up over the test: the first is the refused settings file, the second this
  // folder.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].text.contains(QString::fromUtf8("kann nicht")));
  EXPECT_TRUE(messages[1].text.contains(u'('));
}

TEST_F(SignalWindowTest, RecordsOnlyWhileOpen) {
  SignalWindow* window = Open();
  form->BitBtn1->click();
  const QStringList shown = window->View()->RowNames();
  ASSERT_FALSE(shown.isEmpty());
  window->CloseButton()->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(link->Trace().Active()) << "no listener left while it is closed";
  // Sent with no listener attached, so it must not replace the recorded command.
  form->BitBtn2->click();
  // Opened again: the command before is still what it shows.
  ASSERT_EQ(Open(), window);
  EXPECT_TRUE(link->Trace().Active());
  // value(0) yields an empty string for an empty list, so a lost recording fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(window->View()->VisibleLabels(0).value(0), QStringLiteral("0x38 Function set"));
}

TEST_F(SignalWindowTest, ClosesWithTheProgram) {
  SignalWindow* window = Open();
  ASSERT_TRUE(window->isVisible());
  form->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(link->Trace().Active());
}

TEST_F(SignalWindowTest, TabOrderAndAccessKeys) {
  SignalWindow* window = Open();
  std::vector<QWidget*> order;
  QWidget* widget = window->View();
  for (int i = 0; i < 5; ++i) {
    order.push_back(widget);
    widget = widget->nextInFocusChain();
    // The focus chain is a ring that also holds widgets without focus and may leave this window;
    // both are skipped, leaving the stops Tab would make.
    while (widget->focusPolicy() == Qt::NoFocus || !window->isAncestorOf(widget)) {
      widget = widget->nextInFocusChain();
    }
  }
  EXPECT_EQ(order,
            (std::vector<QWidget*>{window->View(), window->ZoomInButton(), window->ZoomOutButton(),
                                   window->SaveButton(), window->CloseButton()}));
  QStringList keys;
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(u'&');
    ASSERT_GE(amp, 0) << text.toStdString();
    keys << text.mid(amp + 1, 1).toLower();
  }
  // Four keys left after removing duplicates means that the four buttons differ; two sharing a
  // letter would leave three.
  keys.removeDuplicates();
  EXPECT_EQ(keys.size(), 4);
}

// The window alone, on a recording that keeps only a few changes.
TEST(SignalWindowNote, SaysWhenTheCommandWasCutAndWhenItMovedNothing) {
  FakeClock clock;
  LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock);
  SignalRecording recording(clock, 50);
  link.Trace().Attach(recording);
  SignalWindow window(recording, nullptr);
  // Every byte needs an enable pulse, one rise and one fall, so 40 bytes make at least 80 changes
  // and overrun the limit of 50.
  for (int i = 0; i < 40; ++i) {
    link.Display().PutData('x', 0);
  }
  link.EndCommand();
  window.Refresh();
  const QString cut = window.Note()->text();
  EXPECT_TRUE(cut.contains(QStringLiteral("letzten 50 Pegelwechsel"))) << cut.toStdString();
  // The number of older changes is taken from the recording, so the test does not depend on how
  // many lines a byte moves.
  EXPECT_TRUE(cut.contains(
      QStringLiteral("%1 ältere").arg(static_cast<qlonglong>(recording.Last().LeftOut))))
      << cut.toStdString();
  EXPECT_TRUE(window.SaveButton()->isEnabled());

  // The empty command replaces the cut one as the last command, so the note changes and there is
  // nothing left to save.
  link.EndCommand();  // a command that sent nothing
  window.Refresh();
  EXPECT_TRUE(window.Note()->text().contains(QStringLiteral("keine Leitung")))
      << window.Note()->text().toStdString();
  EXPECT_FALSE(window.SaveButton()->isEnabled());
  // The recording is declared after the link and so destroyed before it; detaching first keeps the
  // link from outliving a listener it still has.
  link.Trace().Detach(recording);
}

// Zoomed in as far as it goes on a short command, then a command of
// several seconds: the scale gives way, so that the scroll range holds it.
TEST(SignalViewScale, ALongCommandAfterTheFinestZoomStillScrollsToItsEnd) {
  FakeClock clock;
  LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock);
  SignalRecording recording(clock);
  link.Trace().Attach(recording);
  SignalView view;
  view.resize(600, 400);
  link.Display().PutCommand(0x38, 0);
  link.EndCommand();
  view.SetCommand(&recording.Last());
  // More steps than the zoom allows, so that the scale stands at its finest whatever the starting
  // value was.
  for (int i = 0; i < 30; ++i) {
    view.ZoomIn();
  }
  const double finest = view.Scale();
  link.Display().PutCommand(0x38, 0);
  // The gap between two instructions makes the command five seconds long with hardly any changes
  // in it. Scroll bar values are int, so 5,000,000 µs fit only below about 429 pixels per µs.
  clock.Advance(std::chrono::seconds(5));
  link.Display().PutCommand(0x0C, 0);
  link.EndCommand();
  view.SetCommand(&recording.Last());
  EXPECT_LT(view.Scale(), finest);
  const double duration_us = 5e6;
  // The scale is in pixels per µs: at 0.01 the command is 50,000 pixels wide, and the range must
  // cover that less the one screen already visible.
  EXPECT_GE(view.horizontalScrollBar()->maximum(),
            static_cast<int>(duration_us * view.Scale()) - view.viewport()->width());
  // Needed beside the check above, whose right side turns negative when the whole command fits on
  // one screen.
  EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
  link.Trace().Detach(recording);
}

}  // namespace
}  // namespace lcdbench
