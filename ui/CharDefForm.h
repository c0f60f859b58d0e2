// SPDX-License-Identifier: GPL-3.0-or-later
// The character editor: draws the eight user-defined 5x8 characters on a
// private copy; only OK hands the copy back.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "display/UserChars.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;

namespace lcdbench {
class CharPreview;
class PixelFocusFrame;
}  // namespace lcdbench

namespace lcdbench {

inline constexpr int kCharColumns = 5;
inline constexpr int kPixelCount = kCharColumns * kUserCharRows;
// The five pixels of a row byte; bits 7 ... 5 are carried but have no box.
inline constexpr std::uint8_t kPixelMask = 0x1F;

// Check box n (1-based) shows row `row`, column `column` (0-based, from the
// top left): n = 5 * row + column + 1.
constexpr int CheckBoxNumber(int row, int column) {
  return kCharColumns * row + column + 1;
}
// Column 0 is the leftmost pixel, bit 4 of the row byte.
constexpr std::uint8_t ColumnBit(int column) {
  return static_cast<std::uint8_t>(1U << (kCharColumns - 1 - column));
}

class TCharDefForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCharDefForm(QWidget* parent = nullptr);

  // Runs the dialog modally. true: the user left with OK and `chars` holds
  // the edited set; false: `chars` is untouched.
  bool Execute(UserCharSet& chars);

  // Check boxes := pixels of character `index` of Chars.
  void ShowChar(int index);
  // Character `index` of Chars := the check boxes, bits 7 ... 5 cleared.
  void StoreChar(int index);
  // The user chose another character: keep the drawn one, show the new one.
  void ComboBox1Change();

  // CheckBoxes[n - 1] is the box named "CheckBox<n>", see CheckBoxNumber.
  std::array<QCheckBox*, kPixelCount> CheckBoxes{};
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Abbrechen
  // Additions: the character at its real size, and the focus frame.
  CharPreview* Preview = nullptr;
  PixelFocusFrame* FocusFrame = nullptr;

  // Working copy; overwritten by every Execute.
  UserCharSet Chars{};
  // The character (0 ... 7) the check boxes show.
  std::int32_t CurrentChar = 0;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreatePixelGrid();
  void CreateControls();
  // The preview shows what the boxes show now.
  void UpdatePreview();
};

}  // namespace lcdbench
