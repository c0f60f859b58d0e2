// SPDX-License-Identifier: GPL-3.0-or-later
// "Simulierte Anzeige" on the screens people have: whole on the screen,
// beside the main window, with dots as large as the room there allows; placed
// again whenever the glass changes size; and "Display prüfen" beside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <string>

#include "display/ModuleLayouts.h"
#include "sim/SimulatedModule.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/DisplayTypeForm.h"
#include "ui/LcdView.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {
namespace {

constexpr int kGap = 8;  // between the windows

// The four module sizes, in the order the menu lists them.
const char kFourModules[] =
    "[COMMON]\nDISPLAYTYPE=M08x1\n"
    "[M08x1]\nTxtResX=8\nTxtResY=1\n"
    "[M16x2]\nTxtResX=16\nTxtResY=2\n"
    "[M27x4]\nTxtResX=27\nTxtResY=4\n"
    "[M40x4]\nTxtResX=40\nTxtResY=4\n";

// Worked out here, not by the code under test: whether a window of `size`
// fits between `main` and an edge of `screen`, on any of the four sides.
bool AnySideHasRoom(const QRect& main, const QSize& size, const QRect& screen) {
  const int right = screen.right() - main.right() - kGap;
  const int left = main.left() - screen.left() - kGap;
  const int below = screen.bottom() - main.bottom() - kGap;
  const int above = main.top() - screen.top() - kGap;
  const bool level = size.height() <= screen.height();
  const bool across = size.width() <= screen.width();
  return (level && (size.width() <= right || size.width() <= left)) ||
         (across && (size.height() <= below || size.height() <= above));
}

class GlassPlacementTest : public MainWindowTest {
 protected:
  void CreateOn(const QRect& screen) {
    WriteSettings(kFourModules);
    MainWindowTest::CreateOn(SimStart(), NoHardware());
    Show();
    glass = form->SimulatedDisplay;
    ASSERT_NE(glass, nullptr);
    glass->AvailableArea = [screen] { return screen; };
    // The main window at the centre of that screen, as at the start.
    form->move(CentredOn(screen, form->frameGeometry().size()));
    QApplication::processEvents();
  }

  // The glass as it stands must be whole on `screen`, clear of the main
  // window, and its dots no smaller than the room beside the window needs.
  void ExpectPlacedOn(const QRect& screen) {
    const QRect main = form->frameGeometry();
    const QRect placed = glass->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << Text(placed);
    EXPECT_FALSE(placed.intersects(main)) << Text(placed) << " main " << Text(main);
    const LcdView& view = *glass->View();
    EXPECT_EQ(glass->size(), view.SizeForPitch(view.Pitch()));
    if (view.Pitch() < LcdView::UsualPitch()) {
      EXPECT_FALSE(AnySideHasRoom(
          main, view.SizeForPitch(view.Pitch() + 1).grownBy(FrameMargins(*glass)), screen))
          << "pitch " << view.Pitch() << " although " << view.Pitch() + 1 << " has room";
    }
  }

  static std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
  }

  SimulatedDisplayWindow* glass = nullptr;
};

struct ScreenCase {
  const char* name;
  QRect screen;  // the part of it that windows may take
  // Whether 27x4 and 40x4 get smaller dots than usual: below and above the
  // centred main window there is too little room for the usual ones.
  bool smallerDots;
};

class GlassOnScreen : public GlassPlacementTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(GlassOnScreen, WholeBesideTheWindowWithTheLargestDotsThatHaveRoom) {
  const QRect screen = GetParam().screen;
  CreateOn(screen);
  int modules = 0;
  for (QAction* item : DisplayTypeItems(*form->Displaytyp1)) {
    item->trigger();
    QApplication::processEvents();
    SCOPED_TRACE(item->text().toStdString());
    ExpectPlacedOn(screen);
    // 8x1 and 16x2 always have room for the usual dots.
    const bool fourRows = ++modules > 2;
    EXPECT_EQ(glass->View()->Pitch() < LcdView::UsualPitch(), fourRows && GetParam().smallerDots);
  }
  EXPECT_EQ(modules, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GlassOnScreen,
    testing::Values(ScreenCase{"Svga800x600", {0, 0, 800, 600}, true},
                    ScreenCase{"Xga1024x768", {0, 0, 1024, 768}, false},
                    // A 32-pixel panel at the bottom: 226 pixels above and
                    // below the window, where 27x4 needs 236 at the usual
                    // size.
                    ScreenCase{"Xga1024x768WithAPanel", {0, 0, 1024, 736}, true},
                    ScreenCase{"Sxga1280x1024", {0, 0, 1280, 1024}, false},
                    ScreenCase{"FullHd1920x1080WithATopBar", {0, 27, 1920, 1053}, false}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The editor's "Auf dem Display zeigen" widens the glass to the edited
// tables: placed again, and again when the editor closes.
TEST_F(GlassPlacementTest, AGlassWidenedForTheEditorIsPlacedAgain) {
  WriteSettings(kFourModules);
  MainWindowTest::CreateOn(SimStart(), NoHardware());
  Show();
  glass = form->SimulatedDisplay;
  const QRect screen = form->screen()->availableGeometry();
  bool shown = false;
  form->RunDisplayTypeForm = [&](TDisplayTypeForm& dialog) {
    dialog.LayoutBox->setCurrentIndex(
        dialog.LayoutBox->findData(static_cast<int>(ModuleLayout::L40x4)));
    dialog.ShowButton->click();
    QApplication::processEvents();
    shown = true;
    EXPECT_FALSE(glass->View()->DotRect(159, 0, 0).isEmpty()) << "the 40x4 glass";
    ExpectPlacedOn(screen);
    return false;
  };
  const int narrow = glass->width();
  form->NeuerDisplaytyp1->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(glass->width(), narrow) << "back to 8x1";
  ExpectPlacedOn(screen);
}

// "Display prüfen" shows its patterns on the glass: it must not hide it
// where the screen has room for both, even if the glass has to move for it
// (the dialog may cover the main window: it is modal). Afterwards the glass
// goes back beside the main window.
TEST_F(GlassPlacementTest, TheDisplayCheckLeavesTheGlassInSight) {
  const QRect screen(0, 0, 1280, 1024);
  CreateOn(screen);
  form->Displaytyp1->actions()[2]->trigger();  // 27x4
  QApplication::processEvents();
  const QRect beside = glass->frameGeometry();
  QRect dialogFrame;
  QRect glassFrame;
  form->RunDisplayCheckDialog = [&](DisplayCheckDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    dialogFrame = dialog.frameGeometry();
    glassFrame = glass->frameGeometry();
    dialog.reject();
  };
  form->DisplayPruefen1->trigger();
  ASSERT_FALSE(dialogFrame.isEmpty());
  EXPECT_FALSE(dialogFrame.intersects(glassFrame))
      << Text(dialogFrame) << " glass " << Text(glassFrame);
  EXPECT_TRUE(screen.contains(dialogFrame)) << Text(dialogFrame);
  EXPECT_TRUE(screen.contains(glassFrame)) << Text(glassFrame);
  EXPECT_FALSE(glassFrame.intersects(form->frameGeometry())) << Text(glassFrame);
  QApplication::processEvents();
  EXPECT_EQ(glass->frameGeometry(), beside);
}

}  // namespace
}  // namespace lcdbench
