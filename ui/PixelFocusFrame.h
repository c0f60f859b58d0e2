// SPDX-License-Identifier: GPL-3.0-or-later
// A frame around the pixel check box that has the keyboard focus, shown from
// the moment the editor opens: a box without text shows its focus faintly or
// not at all until a key has been pressed.
#pragma once

#include <QWidget>
#include <vector>

namespace lcdbench {

class PixelFocusFrame : public QWidget {
  Q_OBJECT

 public:
  // Follows the focus among `pixels`, children of `parent`.
  PixelFocusFrame(std::vector<QWidget*> pixels, QWidget* parent);

  // The pixel it frames; nullptr while the focus is elsewhere.
  const QWidget* Framed() const { return framed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow(QWidget* focused);

  std::vector<QWidget*> pixels_;
  QWidget* framed_ = nullptr;
};

}  // namespace lcdbench
