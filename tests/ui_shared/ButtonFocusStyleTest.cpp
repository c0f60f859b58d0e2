// SPDX-License-Identifier: GPL-3.0-or-later
// The focus on a push button can be seen in every window, on the default
// button too: Fusion marks it with the default button's outline alone, so
// "Te&xt übertragen" looked the same with the focus as without it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "tests/ui_shared/FocusSeen.h"
#include "ui/CharDefForm.h"
#include "ui/DisplayTypeForm.h"
#include "ui/LinkDialog.h"
#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

TEST(ButtonFocusStyle, TheDialogsOkButtons) {
  {
    TCharDefForm form;
    ExpectFocusSeen(form, *form.findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                    *form.findChild<QComboBox*>(QStringLiteral("ComboBox1")));
  }
  {
    TForm3 form;
    ExpectFocusSeen(form, *form.findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                    *form.findChild<QComboBox*>(QStringLiteral("ComboBox1")));
  }
  {
    TDisplayTypeForm form;
    ExpectFocusSeen(form, *form.OkButton, *form.NameEdit);
  }
  {
    TLinkDialog form;
    ExpectFocusSeen(form, *form.OkButton, *form.KindBox);
  }
}

}  // namespace
}  // namespace lcdbench
