// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees of the dialog: window, controls, texts, hints, keys,
// colours, and that no text is cut off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <ostream>
#include <string>

#include "ui/FittingFont.h"
#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

// Checks the look and the keys of the port dialog by building it, reading its properties, sending
// it key presses and grabbing pictures of it. Fill puts it in a known state: 0x3BC belongs to
// neither listed port and leaves the address field editable, while 0x378 is LPT 1 and locks it.
// Sizes and places are fixed pixel values, so a change to the layout has to be made here as well.
// Colours are read from the grabbed pixels, which shows what is really painted and not just what a
// palette says.
TEST(PortDialogLookTest, WindowIsAFixedDialogWithoutTitleBarButtons) {
  TForm3 dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Schnittstelle einstellen"));
  // The drawn 239 x 117 and a row for "Nach dem Senden prüfen" below.
  EXPECT_EQ(dialog.size(), QSize(239, 141));
  // Equal smallest and largest sizes are what stops the user from resizing the window.
  EXPECT_EQ(dialog.minimumSize(), QSize(239, 141));
  EXPECT_EQ(dialog.maximumSize(), QSize(239, 141));
  EXPECT_EQ(dialog.CheckBox2->text(), QString::fromUtf8("Nach dem Senden &prüfen"));
  // The check box belongs in the 141 - 117 = 24 pixels added at the bottom, but may begin up to 4
  // pixels higher, at 113.
  EXPECT_GE(dialog.CheckBox2->y(), 117 - 4);
  EXPECT_LE(dialog.CheckBox2->geometry().bottom(), 141);
  const Qt::WindowFlags flags = dialog.windowFlags();
  // The window types share bits, so the type is compared as a whole under its mask instead of by
  // testing one flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  // Without this hint Qt adds its default title bar buttons, whatever the other flags say.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (const Qt::WindowType button :
       {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
        Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint}) {
    EXPECT_FALSE(flags.testFlag(button)) << button;
  }
}

TEST(PortDialogLookTest, OpensAtTheCentreOfTheDesktop) {
  QWidget mainWindow;
  // The parent sits in the top left corner because Qt centres a dialog on its parent by default; a
  // dialog placed that way would be far from the centre of the desktop.
  mainWindow.setGeometry(10, 10, 200, 150);
  mainWindow.show();
  TForm3 dialog(&mainWindow);
  dialog.show();
  const QRect desk = dialog.screen()->availableGeometry();
  const QPoint offset = dialog.frameGeometry().center() - desk.center();
  // Halving odd sizes can shift the centre by a pixel in each direction, hence a tolerance of 2 in
  // all.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// What one control must look like: its object name, its place within the dialog, its UTF-8 text
// with & before the access key, and its hint, where an empty one means that there must be none.
struct ControlCase {
  const char* name;
  QRect geometry;  // width and height 0: the control sizes itself
  const char* text;
  const char* toolTip;
};

void PrintTo(const ControlCase& c, std::ostream* out) {
  *out << c.name;
}

// Check boxes and push buttons both go through QAbstractButton. A widget that is none of the first
// three kinds must be a combo box, as the last cast is not checked. For that one the first entry
// is returned, not the selected one, so the result does not depend on the address filled in.
QString TextOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text();
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return edit->text();
  }
  return qobject_cast<const QComboBox*>(widget)->itemText(0);
}

class ControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, PlaceTextAndHint) {
  TForm3 dialog;
  // This address is what the row for Edit1 expects as "$03BC".
  dialog.Fill({0x3BC, false});
  const auto* control = dialog.findChild<QWidget*>(QLatin1String(GetParam().name));
  ASSERT_NE(control, nullptr);
  // pos() counts from the parent, so the places in the table hold only for direct children of the
  // dialog.
  EXPECT_EQ(control->parentWidget(), &dialog);
  const QRect wanted = GetParam().geometry;
  EXPECT_EQ(control->pos(), wanted.topLeft());
  // The labels have size 0 x 0 in the table, which isNull() recognises; their size follows the
  // font and is left open.
  if (!wanted.size().isNull()) {
    EXPECT_EQ(control->size(), wanted.size());
  }
  EXPECT_EQ(TextOf(control), QString::fromUtf8(GetParam().text));
  EXPECT_EQ(control->toolTip(), QString::fromUtf8(GetParam().toolTip));
}

// The control names also become the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlTest,
    testing::Values(ControlCase{"Label1", QRect(8, 8, 0, 0), "&Druckerschnittstelle", ""},
                    ControlCase{"ComboBox1", QRect(8, 24, 129, 21), "LPT 1: (378h)",
                                "Wählen Sie eine Druckerschnittstelle"},
                    ControlCase{"Label2", QRect(8, 56, 0, 0), "&Schnittstellen-Adresse", ""},
                    ControlCase{"Label3", QRect(8, 72, 0, 0), "(dezimal oder hex. ($378 )", ""},
                    ControlCase{"Edit1", QRect(8, 88, 129, 21), "$03BC",
                                "Geben Sie hier die Portadresse der gewünschten Schnittstelle ein"},
                    ControlCase{
                        "CheckBox1", QRect(152, 24, 81, 17), "&Bidirektional",
                        "Auswählen, wenn Sie eine ECP/EPP oder PS/2 bidirektionale "
                        "Druckerschnittstelle haben. Kann zu Problemen führen, dann abschalten."},
                    ControlCase{"BitBtn1", QRect(152, 56, 81, 25), "OK", ""},
                    ControlCase{"BitBtn2", QRect(152, 88, 81, 25), "Abbrechen", ""}),
    [](const testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// Code may reach a control through the member or through its object name, as StatusLineTest does
// with ComboBox1. Both ways must lead to the same object, and findChild also checks its class.
TEST(PortDialogLookTest, MembersAreTheNamedControls) {
  TForm3 dialog;
  EXPECT_EQ(dialog.Label1, dialog.findChild<QLabel*>(QStringLiteral("Label1")));
  EXPECT_EQ(dialog.ComboBox1, dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1")));
  EXPECT_EQ(dialog.Label2, dialog.findChild<QLabel*>(QStringLiteral("Label2")));
  EXPECT_EQ(dialog.Label3, dialog.findChild<QLabel*>(QStringLiteral("Label3")));
  EXPECT_EQ(dialog.Edit1, dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")));
  EXPECT_EQ(dialog.CheckBox1, dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1")));
  EXPECT_EQ(dialog.BitBtn1, dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")));
  EXPECT_EQ(dialog.BitBtn2, dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2")));
}

TEST(PortDialogLookTest, ListHoldsTheThreeEntriesAndIsNotEditable) {
  TForm3 dialog;
  // The order of the entries matters, not just their texts: StatusLineTest selects LPT 2 by its
  // index 1. A wrong count ends the test before the entries are read.
  ASSERT_EQ(dialog.ComboBox1->count(), 3);
  EXPECT_EQ(dialog.ComboBox1->itemText(0), QStringLiteral("LPT 1: (378h)"));
  EXPECT_EQ(dialog.ComboBox1->itemText(1), QStringLiteral("LPT 2: (278h)"));
  EXPECT_EQ(dialog.ComboBox1->itemText(2), QStringLiteral("andere"));
  EXPECT_FALSE(dialog.ComboBox1->isEditable());
}

TEST(PortDialogLookTest, AccessKeysLeadToTheirFields) {
  TForm3 dialog;
  // A label takes no focus itself; its access key passes the focus to its buddy.
  EXPECT_EQ(dialog.Label1->buddy(), dialog.ComboBox1);
  EXPECT_EQ(dialog.Label2->buddy(), dialog.Edit1);
}

TEST(PortDialogLookTest, TabOrder) {
  TForm3 dialog;
  dialog.Fill({0x3BC, false});
  // The drawn order, and the added check box after it.
  const QList<QWidget*> expected = {dialog.ComboBox1, dialog.Edit1,   dialog.CheckBox1,
                                    dialog.BitBtn1,   dialog.BitBtn2, dialog.CheckBox2};
  QList<QWidget*> stops;
  QWidget* widget = dialog.ComboBox1;
  // The focus chain is a ring that also holds widgets Tab does not stop at, such as the labels, so
  // only those with TabFocus are kept. The walk ends back at ComboBox1 or after seven stops, one
  // more than the six expected: enough for a surplus stop to fail the comparison.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) {
      stops.append(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != dialog.ComboBox1 && stops.size() <= expected.size());
  EXPECT_EQ(stops, expected);
}

TEST(PortDialogLookTest, ButtonsCarryIcons) {
  TForm3 dialog;
  EXPECT_FALSE(dialog.BitBtn1->icon().isNull());
  EXPECT_FALSE(dialog.BitBtn2->icon().isNull());
}

TEST(PortDialogLookTest, EnterPressesOk) {
  TForm3 dialog;
  dialog.Fill({0x3BC, false});
  dialog.show();
  EXPECT_TRUE(dialog.BitBtn1->isDefault());
  EXPECT_FALSE(dialog.BitBtn2->isDefault());
  // The key goes to the address field, not to the button: a line edit lets Return pass on to the
  // dialog, which then presses its default button.
  QTest::keyClick(dialog.Edit1, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PortDialogLookTest, EscCancels) {
  TForm3 dialog;
  dialog.Fill({0x3BC, false});
  dialog.show();
  // Rejected is also the result a new dialog starts with. Setting the opposite first makes sure
  // that the check below sees what Esc did.
  dialog.setResult(QDialog::Accepted);
  QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The colour of the field's inside, right of any text, as "#rrggbb".
std::string FieldColour(QLineEdit* edit) {
  const QImage image = edit->grab().toImage();
  // Six pixels from the right edge is clear of the frame, and half the height clear of the
  // borders. QColor::name() writes lower case, so expected colours must too.
  return image.pixelColor(image.width() - 6, image.height() / 2).name().toStdString();
}

// Under a dark colour scheme, whose fields are neither white nor of the
// button colour, so that the dialog's own colours show.
TEST(PortDialogLookTest, AddressFieldIsWhiteOnlyWhileEditable) {
  // The palette belongs to the whole application and has to be put back for the tests that follow.
  // The checks in between are EXPECTs because a failing ASSERT would return before that.
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x30));
  dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x30, 0x20, 0x20));
  dark.setColor(QPalette::Button, QColor(0x50, 0x60, 0x70));
  QApplication::setPalette(dark);
  {
    // The dialog is created under the dark palette, and the block destroys it before the old
    // palette returns.
    TForm3 dialog;

    dialog.Fill({0x3BC, false});
    // This white cannot come from the colour scheme, whose field colour is #202030.
    EXPECT_EQ(FieldColour(dialog.Edit1), "#ffffff");
    dialog.Fill({0x378, false});
    EXPECT_EQ(FieldColour(dialog.Edit1), "#506070");  // the button colour
    // End selects the last entry, "andere", which must make the field editable again without
    // another Fill.
    QTest::keyClick(dialog.ComboBox1, Qt::Key_End);
    EXPECT_EQ(FieldColour(dialog.Edit1), "#ffffff");
  }
  QApplication::setPalette(saved);
}

// The boxes are fixed; the font must let every text fit them and no label
// run into a neighbour.
TEST(PortDialogLookTest, EveryTextFits) {
  TForm3 dialog;
  EXPECT_TRUE(TextsFit(dialog));
  const QList<QWidget*> controls = {dialog.Label1,  dialog.ComboBox1, dialog.Label2,
                                    dialog.Label3,  dialog.Edit1,     dialog.CheckBox1,
                                    dialog.BitBtn1, dialog.BitBtn2,   dialog.CheckBox2};
  // The picture is for looking at and is written only when the variable names a folder; the result
  // of the test does not depend on it.
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/port-dialog.png"));
  }
  for (const QWidget* control : controls) {
    // The size hint is the width the control wants with the current font; if that is more than its
    // fixed width, its text would be cut off.
    EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
    EXPECT_TRUE(dialog.rect().contains(control->geometry())) << control->objectName().toStdString();
    for (const QWidget* other : controls) {
      // A control always overlaps itself, so it is left out of the comparison.
      if (other != control) {
        EXPECT_FALSE(control->geometry().intersects(other->geometry()))
            << control->objectName().toStdString() << " " << other->objectName().toStdString();
      }
    }
  }
  EXPECT_LE(dialog.fontMetrics().height(), 16);  // label rows are 16 pixels apart
}

// The picture of the whole dialog, as the window shows it, in both states of
// the address field: white and ticked while editable, the button colour and
// unticked while locked.
TEST(PortDialogLookTest, PictureShowsBothStatesOfTheAddressField) {
  TForm3 dialog;
  dialog.show();
  // The second value of Fill is the tick of the "Bidirektional" box, so the two pictures differ in
  // the field and in the tick.
  dialog.Fill({0x3BC, true});
  const QImage editable = dialog.grab().toImage();
  dialog.Fill({0x378, false});
  const QImage locked = dialog.grab().toImage();

  // Pictures are in device pixels, widget geometry is not: at a ratio of 2 the 239 x 141 dialog
  // gives a picture of 478 x 282.
  const qreal ratio = dialog.devicePixelRatio();
  // Scales the corner and the size, not two corners: a QRect's right edge is x + width - 1, so at
  // a ratio of 2 scaling both corners would make a box 81 wide 161 instead of 162.
  const auto inPixels = [ratio](const QRect& place) {
    return QRect(place.topLeft() * ratio, place.size() * ratio);
  };
  const QSize client = dialog.size() * ratio;
  EXPECT_EQ(editable.size(), client);
  EXPECT_EQ(locked.size(), client);
  // Right of the text, inside the frame; in device pixels.
  const QPoint field =
      (dialog.Edit1->geometry().topRight() + QPoint(-6, dialog.Edit1->height() / 2)) * ratio;
  EXPECT_EQ(editable.pixelColor(field), QColor(Qt::white));
  // The locked field must have the button colour of the Active group, so the group is named rather
  // than left to the palette's current one.
  EXPECT_EQ(locked.pixelColor(field), dialog.palette().color(QPalette::Active, QPalette::Button));
  // The tick is in the first picture only.
  const QRect box = inPixels(dialog.CheckBox1->geometry());
  EXPECT_NE(editable.copy(box), locked.copy(box));
  // Nothing else changed: the Cancel button looks alike in both.
  const QRect cancel = inPixels(dialog.BitBtn2->geometry());
  EXPECT_EQ(editable.copy(cancel), locked.copy(cancel));
}

}  // namespace
}  // namespace lcdbench
