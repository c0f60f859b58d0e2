// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CharDefForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QWidget>

#include "ui/ButtonFocusStyle.h"
#include "ui/CharPreview.h"
#include "ui/FittingFont.h"
#include "ui/Icons.h"
#include "ui/PixelFocusFrame.h"
#include "ui/PixelGridKeys.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {
namespace {

constexpr int kClientWidth = 185;
constexpr int kClientHeight = 145;
constexpr int kGridLeft = 8;
constexpr int kGridTop = 8;
constexpr int kGridPitch = 16;
// One more than the pitch, so neighbouring boxes overlap by a pixel. The last column starts at 8 +
// 4 * 16 = 72 and ends before 89, clear of the controls at 96.
constexpr int kBoxSize = 17;

// Also turns away the -1 that a combo box reports without a selection.
bool IsCharIndex(int index) {
  return index >= 0 && index < kUserCharCount;
}

}  // namespace

TCharDefForm::TCharDefForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Zeichen definieren"));
  setFixedSize(kClientWidth, kClientHeight);
  // The boxes come first: the tab order, the preview and the two focus helpers below are built
  // from them.
  CreatePixelGrid();
  CreateControls();
  ApplyFormFont(*this);

  // Tab order follows the numbering: pixels row by row, then the rest.
  QWidget* previous = CheckBoxes[0];
  for (int i = 1; i < kPixelCount; ++i) {
    setTabOrder(previous, CheckBoxes[i]);
    previous = CheckBoxes[i];
  }
  setTabOrder(previous, ComboBox1);
  setTabOrder(ComboBox1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);

  // In the free space between the list and the OK button.
  Preview = new CharPreview(this);
  Preview->setGeometry(96, 49, 81, 28);
  for (QCheckBox* box : CheckBoxes) {
    connect(box, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
  }
  FocusFrame =
      new PixelFocusFrame(std::vector<QWidget*>(CheckBoxes.begin(), CheckBoxes.end()), this);
  // Not kept in a member; the form owns it as its parent.
  new PixelGridKeys(std::vector<QWidget*>(CheckBoxes.begin(), CheckBoxes.end()), kCharColumns,
                    this);
}

// Reads the boxes and not Chars, which does not hold the user's latest clicks until StoreChar
// runs. ShowChar may toggle several boxes, so this can run several times, and the last run leaves
// the right picture.
void TCharDefForm::UpdatePreview() {
  std::array<std::uint8_t, kUserCharRows> rows{};
  for (int row = 0; row < kUserCharRows; ++row) {
    for (int column = 0; column < kCharColumns; ++column) {
      if (CheckBoxes[CheckBoxNumber(row, column) - 1]->isChecked()) {
        // With columns 0 and 4 ticked the row becomes 0x10 | 0x01 = 0x11.
        rows[static_cast<std::size_t>(row)] |= ColumnBit(column);
      }
    }
  }
  Preview->SetRows(rows);
}

void TCharDefForm::CreatePixelGrid() {
  for (int row = 0; row < kUserCharRows; ++row) {
    for (int column = 0; column < kCharColumns; ++column) {
      const int n = CheckBoxNumber(row, column);
      auto* box = new QCheckBox(this);
      box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
      box->setGeometry(kGridLeft + kGridPitch * column, kGridTop + kGridPitch * row, kBoxSize,
                       kBoxSize);
      // Numbers start at 1, indices at 0: row 1, column 2 is "CheckBox8" in CheckBoxes[7].
      CheckBoxes[n - 1] = box;
    }
  }
}

void TCharDefForm::CreateControls() {
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(96, 24, 81, 21);
  for (int c = 0; c < kUserCharCount; ++c) {
    ComboBox1->addItem(QStringLiteral("#%1").arg(c));
  }
  // No selection until the first Execute picks "#0".
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setToolTip(QStringLiteral("Wählen Sie hier das Zeichen, das sie bearbeiten wollen."));
  // Connected after the list is filled, so that filling it does not run ComboBox1Change.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });

  Label1 = new QLabel(QStringLiteral("&Zeichen"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setBuddy(ComboBox1);
  Label1->move(96, 8);
  Label1->adjustSize();

  BitBtn1 = new QPushButton(OkButtonIcon(*style()), QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(96, 80, 81, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  BitBtn2 = new QPushButton(CancelButtonIcon(*style()), QStringLiteral("Abbrechen"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(96, 112, 81, 25);
  // Esc needs no wiring: QDialog rejects on it, as on closing the window.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Must follow the creation of both buttons, because it styles the ones it finds.
  ShowButtonFocus(*this);
}

bool TCharDefForm::Execute(UserCharSet& chars) {
  Chars = chars;
  // True on the first run alone; later runs open with the character that was selected last.
  if (ComboBox1->currentIndex() < 0) {
    // Choosing the first character is no change by the user: nothing to store.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->setCurrentIndex(0);
  }
  // Has to be right before the dialog runs, since ComboBox1Change stores the drawn pixels under
  // this index first.
  CurrentChar = ComboBox1->currentIndex();
  ShowChar(CurrentChar);
  if (exec() != QDialog::Accepted) {
    return false;
  }
  // The character on show exists just in the boxes until now; the others were stored when the user
  // switched away from them.
  StoreChar(ComboBox1->currentIndex());
  chars = Chars;
  return true;
}

// An index outside 0 ... 7 leaves the boxes as they are. The preview follows through the toggled
// signals of the boxes that change.
void TCharDefForm::ShowChar(int index) {
  if (!IsCharIndex(index)) {
    return;
  }
  for (int row = 0; row < kUserCharRows; ++row) {
    // The set is one flat array, eight bytes a character: row 3 of character 2 is byte 19.
    const std::uint8_t bits = Chars[static_cast<std::size_t>(kUserCharRows * index + row)];
    for (int column = 0; column < kCharColumns; ++column) {
      CheckBoxes[CheckBoxNumber(row, column) - 1]->setChecked((bits & ColumnBit(column)) != 0);
    }
  }
}

// Builds the whole byte anew, so a character that was merely looked at loses its upper bits too:
// 0xF1 comes back as 0x11.
void TCharDefForm::StoreChar(int index) {
  if (!IsCharIndex(index)) {
    return;
  }
  for (int row = 0; row < kUserCharRows; ++row) {
    std::uint8_t bits = 0;
    for (int column = 0; column < kCharColumns; ++column) {
      if (CheckBoxes[CheckBoxNumber(row, column) - 1]->isChecked()) {
        bits |= ColumnBit(column);
      }
    }
    Chars[static_cast<std::size_t>(kUserCharRows * index + row)] = bits;
  }
}

void TCharDefForm::ComboBox1Change() {
  // Store before CurrentChar moves on; the other way round, the old drawing would overwrite the
  // newly chosen character.
  StoreChar(CurrentChar);
  CurrentChar = ComboBox1->currentIndex();
  ShowChar(CurrentChar);
}

void TCharDefForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, as after minimising; the window then stays
  // where the user put it.
  if (event->spontaneous()) {
    return;
  }
  // Placed as the port dialog is: at the centre of the desktop.
  CentreOnDesktop(*this);
}

}  // namespace lcdbench
