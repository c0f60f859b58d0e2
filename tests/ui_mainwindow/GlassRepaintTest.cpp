// SPDX-License-Identifier: GPL-3.0-or-later
// The glass shows what the simulated module holds whenever it changes, not
// only once a command has run to its end: also while the command's message
// box is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>

#include "sim/SimulatedModule.h"
#include "tests/fixtures/qt/GlassPaints.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LcdView.h"
#include "ui/SimulatedDisplayWindow.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

class GlassRepaintTest : public MainWindowTest {
 protected:
  ~GlassRepaintTest() override { form.reset(); }
};

TEST_F(GlassRepaintTest, TheTextIsOnTheGlassWhileTheWarningAfterItIsOpen) {
  clock.Step = 1ms;
  CreateOn(SimStart(), NoHardware());
  SimulatedModule& module = Module();
  SimFaults faults;
  faults.EnableMissing[1] = true;  // controller 2 never answers
  module.SetFaults(faults);
  form->Bus.Apply({.LptAddress = form->Bus.LptAddress(), .LptBidir = true});
  form->Bus.SetLoopsPerMs(1);
  Show();
  form->ShowMessage = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
    return QMessageBox::Ok;
  };
  form->BitBtn1->click();
  GlassPaints paints(*form->SimulatedDisplay->View(), module);
  ASSERT_TRUE(paints.WaitUntilDrawn());
  bool drawnWhileOpen = false;
  form->ShowMessage = [&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
    // The message box's own event loop runs here.
    drawnWhileOpen = paints.WaitUntilDrawn();
    return QMessageBox::Ok;
  };
  form->Memo1->setPlainText(QStringLiteral("Neu"));
  form->BitBtn2->click();
  EXPECT_TRUE(drawnWhileOpen);
  const Hd44780& first = module.Controller(0);
  EXPECT_EQ(first.Ddram()[first.DdramIndex(0x00)], 'N');
}

TEST_F(GlassRepaintTest, AChangeOutsideAnyCommandIsDrawnBySelf) {
  CreateOn(SimStart(), NoHardware());
  SimulatedModule& module = Module();
  Show();
  GlassPaints paints(*form->SimulatedDisplay->View(), module);
  ASSERT_TRUE(paints.WaitUntilDrawn());
  // New faults of the module, as a test harness or a link sets them.
  SimFaults faults;
  faults.StuckLow = 0x20;
  module.SetFaults(faults);
  EXPECT_TRUE(paints.WaitUntilDrawn());
}

}  // namespace
}  // namespace lcdbench
