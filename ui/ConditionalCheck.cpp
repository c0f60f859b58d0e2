// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ConditionalCheck.h"

#include <QCheckBox>

namespace lcdbench {

// Keeps the tool tip the box has now, so set that before creating this object.
ConditionalCheck::ConditionalCheck(QCheckBox& box) : box_(&box), toolTip_(box.toolTip()) {}

void ConditionalCheck::SetChoice(bool on) {
  choice_ = on;
  if (applies_) {
    box_->setChecked(on);
  }
}

// While the choice applies the box itself holds it, including the user's clicks, which choice_
// does not follow.
bool ConditionalCheck::Choice() const {
  return applies_ ? box_->isChecked() : choice_;
}

void ConditionalCheck::SetApplies(bool applies, const QString& whyNot) {
  if (applies == applies_) {
    if (!applies) {
      box_->setToolTip(whyNot);
    }
    return;
  }
  if (applies) {
    box_->setChecked(choice_);
    box_->setToolTip(toolTip_);
  } else {
    // Read before the tick is removed, or the choice would be lost.
    choice_ = box_->isChecked();
    box_->setChecked(false);
    box_->setToolTip(whyNot);
  }
  box_->setEnabled(applies);
  applies_ = applies;
}

}  // namespace lcdbench
