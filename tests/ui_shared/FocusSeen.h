// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a person can see which push button has the keyboard focus: the
// button grabbed without the focus and with it must differ by a frame.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace lcdbench {

inline int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return a.width() * a.height();
  }
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
  }
  return differing;
}

// The button as it looks while `elsewhere` has the focus, and then with
// the focus, reached by the keyboard as a user reaches it.
inline void ExpectFocusSeen(QWidget& window, QPushButton& button, QWidget& elsewhere) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  elsewhere.setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_FALSE(button.hasFocus());
  const QImage without = button.grab().toImage();
  button.setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(button.hasFocus()) << button.text().toStdString();
  const QImage with = button.grab().toImage();
  // A frame around the label, dotted: a good part of its perimeter.
  EXPECT_GE(DifferingPixels(without, with), button.width() / 2 + button.height() / 2)
      << button.text().toStdString();
}

}  // namespace lcdbench
