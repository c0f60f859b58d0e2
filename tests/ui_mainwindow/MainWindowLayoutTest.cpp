// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user finds it: controls, texts, hints, tab order, menu.
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <cstdlib>

#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "tests/ui_shared/FocusSeen.h"
#include "ui/FittingFont.h"
#include "ui/Icons.h"
#include "ui/SpinEdit.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

// Holds the built main window against fixed expectations: a table gives the class, parent, place,
// text and hint of the controls, and further tests cover size, tab order, menu, fonts, icons and
// the group frame. Each test builds its own window with Create() and reads the widgets through
// form; those that need the laid out or painted window call Show() before they measure. TextOf and
// FrameTop reduce a widget and a grabbed picture to one value that can be compared. The table
// finds widgets by object name, so renaming a control means changing its row too.
struct ControlCase {
  const char* name;
  const char* className;
  // Object name of the direct parent, whose corner the geometry counts from. Label2 at (8, 16) in
  // GroupBox1, itself at (8, 128), lies at (16, 144) in the client area.
  const char* parent;
  QRect geometry;  // width -1: sized to its text
  const char* text;
  const char* toolTip;
};

const ControlCase kControls[] = {
    {"Label1",
     "QLabel",
     "ClientArea",
     {8, 8, -1, -1},
     "&Text (für die benutzerdefinierten Zeichen #0...#7 schreiben):",
     ""},
    {"Memo1",
     "QPlainTextEdit",
     "ClientArea",
     {8, 24, 377, 73},
     "",
     "Geben Sie hier den Text für die Anzeige ein."},
    {"CheckBox3", "QCheckBox", "ClientArea", {8, 104, 121, 17}, "&Anzeige einschalten", ""},
    {"GroupBox1",
     "QGroupBox",
     "ClientArea",
     {8, 128, 249, 65},
     "Cursor",
     "Wählen Sie hier Position und Darstellung des Cursors auf dem Display."},
    {"Label2", "QLabel", "GroupBox1", {8, 16, -1, -1}, "&Spalte", ""},
    {"Label3", "QLabel", "GroupBox1", {56, 16, -1, -1}, "&Zeile", ""},
    {"SpinEdit1", "lcdbench::SpinEdit", "GroupBox1", {8, 32, 41, 22}, "", ""},
    {"SpinEdit2", "lcdbench::SpinEdit", "GroupBox1", {56, 32, 41, 22}, "", ""},
    {"CheckBox1", "QCheckBox", "GroupBox1", {112, 16, 129, 17}, "Linien-&Cursor anzeigen", ""},
    {"CheckBox2", "QCheckBox", "GroupBox1", {112, 40, 129, 17}, "&Blinkenden Cursor anz.", ""},
    {"BitBtn1",
     "QPushButton",
     "ClientArea",
     {264, 136, 121, 25},
     "Display &initialisieren",
     "Hier klicken, um das Display zu initalisieren. Initalisieren Sie das Display immer direkt "
     "nach dem Porgrammstart."},
    {"BitBtn2",
     "QPushButton",
     "ClientArea",
     {264, 168, 121, 25},
     "Te&xt übertragen",
     "Hier klicken, um den Text an das Display zu senden."},
};

// The cast to QAbstractButton covers check boxes and push buttons alike. The memo and the spin
// fields match none of the casts and give a null QString, which Qt treats as equal to the empty
// text in their rows, so their contents are not compared here.
QString TextOf(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    return label->text();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return button->text();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
    return group->title();
  }
  return {};
}

TEST_F(MainWindowTest, EveryControlHasItsNamePlaceTextAndHint) {
  Create();
  for (const ControlCase& control : kControls) {
    SCOPED_TRACE(control.name);
    // findChild searches the whole tree below the form, so the controls inside GroupBox1 are found
    // too; the parent check below pins the level they sit on.
    const auto* widget = form->findChild<QWidget*>(QString::fromUtf8(control.name));
    // Ends the test at a missing control, because the checks after it dereference the pointer.
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), control.className);
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), control.parent);
    EXPECT_EQ(widget->pos(), control.geometry.topLeft());
    if (control.geometry.width() >= 0) {
      EXPECT_EQ(widget->size(), control.geometry.size());
    }
    EXPECT_EQ(TextOf(*widget), QString::fromUtf8(control.text));
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(control.toolTip));
  }
}

TEST_F(MainWindowTest, ClientAreaBelowTheMenuBarIsFixedAt391By197) {
  Create();
  Show();
  const QWidget* client = form->centralWidget();
  EXPECT_EQ(client->size(), QSize(391, 197));
  EXPECT_EQ(client->y(), form->MainMenu1->height());
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  // The status line adds its own height below, and nothing more.
  const QWidget* status = form->statusBar();
  // QMainWindow::statusBar() creates an empty bar when none is set, so it is the identity with
  // StatusBar1 that counts, not a non-null result.
  ASSERT_EQ(status, static_cast<const QWidget*>(form->StatusBar1));
  EXPECT_TRUE(status->isVisible());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: under a menu bar 20
  // pixels high the client area covers rows 20 to 216 and the status line begins at 217.
  EXPECT_EQ(status->geometry(), QRect(0, client->geometry().bottom() + 1, 391, status->height()));
  EXPECT_GT(status->height(), 0);
  EXPECT_EQ(form->height(), 197 + form->MainMenu1->height() + status->height());
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(MainWindowTest, PlacedAtTheCentreOfTheScreen) {
  Create();
  Show();
  const QPoint screenCentre = form->screen()->availableGeometry().center();
  const QPoint windowCentre = form->frameGeometry().center();
  // Within half a title bar: the frame is not known before the window shows.
  EXPECT_LE(std::abs(windowCentre.x() - screenCentre.x()), 4);
  EXPECT_LE(std::abs(windowCentre.y() - screenCentre.y()), 16);
}

TEST_F(MainWindowTest, InitialStatesOfTheCursorControls) {
  Create();
  EXPECT_TRUE(form->CheckBox3->isChecked());
  EXPECT_FALSE(form->CheckBox1->isChecked());
  EXPECT_FALSE(form->CheckBox2->isChecked());
  // Without wrapping, one paragraph of the memo stays one visible line, however long it is.
  EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(form->BitBtn2->isDefault());
  EXPECT_FALSE(form->BitBtn1->icon().isNull());
  EXPECT_FALSE(form->BitBtn2->icon().isNull());
}

// A label's access key moves the focus to its buddy, so checking the buddy links is enough and no
// key needs to be pressed.
TEST_F(MainWindowTest, AccessKeysOfTheLabelsFocusTheirFields) {
  Create();
  EXPECT_EQ(form->Label1->buddy(), form->Memo1);
  EXPECT_EQ(form->Label2->buddy(), form->SpinEdit1);
  EXPECT_EQ(form->Label3->buddy(), form->SpinEdit2);
}

TEST_F(MainWindowTest, TabOrderRunsMemoTextButtonGroupDisplaySwitchInitialise) {
  Create();
  const std::vector<QWidget*> expected = {form->Memo1,     form->BitBtn2,   form->SpinEdit1,
                                          form->SpinEdit2, form->CheckBox1, form->CheckBox2,
                                          form->CheckBox3, form->BitBtn1};
  std::vector<QWidget*> order;
  QWidget* widget = form->Memo1;
  // The focus chain is a ring. The walk starts on the memo itself, so the end condition can only
  // be tested after the first step. The limit of nine entries ends a walk that keeps meeting
  // expected controls without coming back to the memo; nine entries already differ from the eight
  // expected.
  do {
    // The chain also links widgets that are no tab stops, such as labels and containers. They are
    // passed over, and what remains is the relative order of the eight controls.
    if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
      order.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != form->Memo1 && order.size() < expected.size() + 1);
  EXPECT_EQ(order, expected);
}

TEST_F(MainWindowTest, MenuBarHasFourItemsOfWhichThreeRunDirectly) {
  Create();
  const QList<QAction*> items = form->MainMenu1->actions();
  ASSERT_EQ(items.size(), 4);
  const char* texts[] = {"&Druckerschnittstelle", "Ben&utzerdefinierte Zeichen", "Displaytyp",
                         "B&eenden"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(texts[i]));
  }
  EXPECT_EQ(items[0], form->Druckerschnittstelle1);
  EXPECT_EQ(items[1], form->BenutzerdefinierteZeichen1);
  EXPECT_EQ(items[2]->menu(), form->Displaytyp1);
  EXPECT_EQ(items[3], form->Beenden1);
  // Only an action without a menu fires directly when clicked; one with a menu opens it instead.
  EXPECT_EQ(items[0]->menu(), nullptr);
  EXPECT_EQ(items[1]->menu(), nullptr);
  EXPECT_EQ(items[3]->menu(), nullptr);
  EXPECT_EQ(form->MainMenu1->objectName(), QStringLiteral("MainMenu1"));
  EXPECT_EQ(form->Displaytyp1->objectName(), QStringLiteral("Displaytyp1"));
}

TEST_F(MainWindowTest, EveryTextFitsItsControlWithTheChosenFont) {
  Create();
  Show();
  EXPECT_TRUE(TextsFit(*form->centralWidget()));
  // The menu bar stays one row wide enough for all four items.
  const QList<QAction*> items = form->MainMenu1->actions();
  for (QAction* item : items) {
    const QRect place = form->MainMenu1->actionGeometry(item);
    EXPECT_EQ(place.y(), form->MainMenu1->actionGeometry(items.first()).y());
    EXPECT_LE(place.right(), form->MainMenu1->width());
  }
}

// The 13 pixel font stands first in the list and has to be refused for its size before the 9 pixel
// one is taken. The second check shows that the chosen font was also applied to the controls, not
// just returned.
TEST_F(MainWindowTest, WithoutTheCondensedFontTheFirstFontThatFitsIsTaken) {
  Create();
  QFont large(QStringLiteral("DejaVu Sans"));
  large.setPixelSize(13);
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(9);
  const QFont chosen = ApplyFittingFont(*form->centralWidget(), {large, small});
  EXPECT_EQ(chosen.pixelSize(), 9);
  EXPECT_TRUE(TextsFit(*form->centralWidget()));
}

TEST_F(MainWindowTest, TooSmallALayoutIsDetected) {
  // The fit check itself must see a clipped text.
  Create();
  // The check box is 129 pixels wide in the layout; 40 cannot hold "Linien-Cursor anzeigen".
  form->CheckBox1->resize(40, 17);
  EXPECT_FALSE(TextsFit(*form->centralWidget()));
}

TEST_F(MainWindowTest, TheCommandsCarryTheProjectsIcons) {
  Create();
  // QIcon has no comparison of its own, so both icons are rendered at the same size and their
  // pixels compared.
  const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  EXPECT_EQ(picture(form->BitBtn1->icon()), picture(InitialiseIcon()));
  EXPECT_EQ(picture(form->BitBtn2->icon()), picture(SendTextIcon()));
  // The grey image of the disabled state differs from the coloured one.
  EXPECT_NE(form->BitBtn1->icon().pixmap(16, 16, QIcon::Disabled).toImage(),
            picture(InitialiseIcon()));
}

// Enter sends the text from anywhere outside the memo, and Tab brings the
// focus from the memo to "Te&xt übertragen": a person must see it there.
TEST_F(MainWindowTest, TheFocusOnEitherButtonCanBeSeen) {
  Create();
  Show();
  ASSERT_TRUE(form->BitBtn2->isDefault());
  ExpectFocusSeen(*form, *form->BitBtn2, *form->Memo1);
  ExpectFocusSeen(*form, *form->BitBtn1, *form->Memo1);
}

TEST_F(MainWindowTest, NoTwoControlsOverlap) {
  Create();
  // Geometry is relative to the parent, so only siblings can be compared with each other. That is
  // why the client area and the group box are each checked with their direct children only, which
  // also leaves out the inner parts of composite controls.
  for (const QWidget* area : {form->centralWidget(), static_cast<QWidget*>(form->GroupBox1)}) {
    const QList<QWidget*> children = area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i) {
      EXPECT_TRUE(area->rect().contains(children[i]->geometry()))
          << children[i]->objectName().toStdString();
      // Starting at i + 1 visits each pair once and spares a control the comparison with itself.
      for (int j = i + 1; j < children.size(); ++j) {
        EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
            << children[i]->objectName().toStdString() << " / "
            << children[j]->objectName().toStdString();
      }
    }
  }
}

// The first row from the top, in column `x`, that differs from the top
// row: the frame's top edge where no title is.
int FrameTop(const QImage& image, int x) {
  // Row 0 is taken as background, so the result means something only if the frame does not start
  // there.
  const QColor background = image.pixelColor(x, 0);
  for (int y = 1; y < image.height(); ++y) {
    if (image.pixelColor(x, y) != background) {
      return y;
    }
  }
  // No frame found. The height lies below every row of the picture, so the comparisons with the
  // group box's edge fail instead of passing by accident.
  return image.height();
}

// The title sits in the frame's top edge, as the layout is drawn for, not
// above it: the edge then runs above the controls at row 16, not into them.
TEST_F(MainWindowTest, GroupFrameRunsThroughItsTitleAboveTheControls) {
  Create();
  Show();
  // A box with the same title, font and size but without the group's own style shows where the
  // frame would run by default. The real one must run higher.
  QGroupBox plain(form->GroupBox1->title());
  plain.setFont(form->GroupBox1->font());
  plain.resize(form->GroupBox1->size());
  // SpinEdit2 ends at column 96 and the check boxes begin at 112, so column 104 meets neither, and
  // the first change of colour there is the frame.
  const int x = 104;  // between the spin fields and the check boxes
  const int edge = FrameTop(form->GroupBox1->grab().toImage(), x);
  EXPECT_LT(edge, FrameTop(plain.grab().toImage(), x));
  // Label2 stands at row 16, so together with the next check the edge has to lie in rows 3 to 13.
  EXPECT_LT(edge, form->Label2->y() - 2);
  EXPECT_GT(edge, 2);
  // The group's own style leaves the font alone.
  EXPECT_EQ(form->GroupBox1->font(), form->centralWidget()->font());
}

}  // namespace
}  // namespace lcdbench
