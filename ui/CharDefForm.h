// The character editor: draws the eight user-defined 5x8 characters on a
// private copy; only OK hands the copy back.
#pragma once

#include <QDialog>

#include "display/UserChars.h"

namespace lcdbench {

class TCharDefForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCharDefForm(QWidget* parent = nullptr);

  // Runs the dialog modally. true: the user left with OK and `chars` holds
  // the edited set; false: `chars` is untouched.
  bool Execute(UserCharSet& chars);
};

}  // namespace lcdbench
