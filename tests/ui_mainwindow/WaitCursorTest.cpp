// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands and the wait cursor: shown while a command
// runs longer than 0.2 s (a display that does not answer), gone before the
// message about it, never for a quick command.
#include <QMessageBox>
#include <chrono>
#include <vector>

#include "tests/ui_mainwindow/MainWindowFixture.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

class WaitCursorTest : public MainWindowTest {
 protected:
  void CreateBidirectional() {
    clock.Step = 1ms;
    Create();
    form->Bus.Apply({.LptAddress = form->Bus.LptAddress(), .LptBidir = true});
    form->Bus.SetLoopsPerMs(1);  // as calibrated for this clock
    commandClock.ShowWaitCursor = [this](bool show) { cursor.push_back(show); };
    form->ShowMessage = [this](QMessageBox::Icon, const QString& text,
                               QMessageBox::StandardButtons) {
      messages.push_back({QMessageBox::Warning, text, QMessageBox::Ok});
      cursorDuringMessage.push_back(commandClock.ShowsWaitCursor());
      return QMessageBox::Ok;
    };
  }
  std::vector<bool> cursor;               // every change of the wait cursor
  std::vector<bool> cursorDuringMessage;  // whether it showed while a message was up
};

TEST_F(WaitCursorTest, ShowsDuringTheLongWaitAndIsGoneBeforeTheMessage) {
  port.DefaultRead = 0x80;  // the busy flag never clears
  CreateBidirectional();
  form->BitBtn2Click();
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(cursorDuringMessage, std::vector<bool>{false});
}

TEST_F(WaitCursorTest, AQuickCommandShowsNone) {
  port.DefaultRead = 0x00;  // ready at once
  CreateBidirectional();
  form->CheckBox1Click();
  form->BitBtn1Click();
  EXPECT_TRUE(cursor.empty());
  EXPECT_TRUE(messages.empty());
}

// A dead display: the second command waits 100 ms per controller, plus
// 3 ms a byte; shown only when that passes 0.2 s.
TEST_F(WaitCursorTest, FollowsEachCommandOnADeadDisplay) {
  port.DefaultRead = 0x80;
  CreateBidirectional();
  form->CheckBox1Click();
  cursor.clear();
  const auto before = clock.Current;
  form->BitBtn2Click();  // 27x4 characters at 3 ms each: well over 0.2 s
  EXPECT_GT(clock.Current - before, 200ms);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace lcdbench
