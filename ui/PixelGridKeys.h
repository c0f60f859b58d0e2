// SPDX-License-Identifier: GPL-3.0-or-later
// The arrow keys in the character editor's pixel grid move as on the grid:
// Up and Down by rows, Left and Right by columns, stopping at its edges. A
// check box on its own takes Down for the next control in the tab order,
// the pixel to the right. Tab keeps the tab order.
#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace lcdbench {

class PixelGridKeys : public QObject {
  Q_OBJECT

 public:
  // `pixels` row by row, `columns` to a row.
  PixelGridKeys(std::vector<QWidget*> pixels, int columns, QObject* parent);

  // The pixel that the arrow `key` moves to from pixel `index` of a grid of
  // `count` pixels; `index` itself at an edge or for another key.
  static int Neighbour(int index, int key, int columns, int count);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QWidget*> pixels_;
  int columns_;
};

}  // namespace lcdbench
