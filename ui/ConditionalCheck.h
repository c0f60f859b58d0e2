// SPDX-License-Identifier: GPL-3.0-or-later
// A check box whose choice applies only while another setting allows it
// (reading the busy flag needs an R/W line; the backlight needs its pin):
// meanwhile it is greyed and unticked, its tool tip says why, and the choice
// is kept for when it applies again.
#pragma once

#include <QString>

class QCheckBox;

namespace lcdbench {

class ConditionalCheck {
 public:
  explicit ConditionalCheck(QCheckBox& box);

  void SetChoice(bool on);
  // What the user chose, also while it does not apply.
  bool Choice() const;
  void SetApplies(bool applies, const QString& whyNot = {});
  bool Applies() const { return applies_; }

 private:
  QCheckBox* box_;
  QString toolTip_;
  bool applies_ = true;
  bool choice_ = false;  // kept while it does not apply
};

}  // namespace lcdbench
