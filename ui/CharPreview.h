// SPDX-License-Identifier: GPL-3.0-or-later
// The character being drawn at its real 5x8 shape, dot by dot as the
// simulated display draws a character on its glass.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "display/UserChars.h"

namespace lcdbench {

class CharPreview : public QWidget {
  Q_OBJECT

 public:
  explicit CharPreview(QWidget* parent = nullptr);

  // One byte per pixel row from the top; bit 4 is the leftmost dot.
  void SetRows(const std::array<std::uint8_t, kUserCharRows>& rows);
  const std::array<std::uint8_t, kUserCharRows>& Rows() const { return rows_; }

  // Where the dot of `row` and `column` (0-based from the top left) is drawn.
  QRect DotRect(int row, int column) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<std::uint8_t, kUserCharRows> rows_{};
};

}  // namespace lcdbench
