// SPDX-License-Identifier: GPL-3.0-or-later
// Drives TCharDefForm::Execute the way a user does: the actions run inside
// the dialog's own modal event loop, so the path under test is the real one.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/CharDefForm.h"

namespace lcdbench {

// `during` runs once the dialog is open and must close it (OK, Cancel, Esc,
// closing the window). A dialog left open is a test failure, not a hang.
inline bool ExecuteWhile(TCharDefForm& form, UserCharSet& chars,
                         const std::function<void()>& during) {
  bool ran = false;
  QTimer::singleShot(0, &form, [&] {
    ran = true;
    during();
    if (form.isVisible()) {
      ADD_FAILURE() << "the dialog is still open after the test's actions";
      form.done(QDialog::Rejected);
    }
  });
  const bool result = form.Execute(chars);
  EXPECT_TRUE(ran) << "the dialog never ran its event loop";
  return result;
}

// Clicks check box n (1-based) as the mouse does.
inline void ClickPixel(TCharDefForm& form, int n) {
  QTest::mouseClick(form.CheckBoxes[static_cast<std::size_t>(n - 1)], Qt::LeftButton);
}

}  // namespace lcdbench
