// SPDX-License-Identifier: GPL-3.0-or-later
// A spin field that takes a number as it is typed: QSpinBox's validator
// refuses digits beyond the maximum, so typing 25 into a field limited to 20
// would stop at 2. Here the typed number stands until the field is stepped,
// set by the program or left; then it is clamped to the range.
#pragma once

#include <QSpinBox>

namespace lcdbench {

class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  // The text converted as an integer; empty or non-numeric text counts as
  // the minimum.
  int TypedValue() const;

  // Setting by the program clamps and reports a changed text. Use these
  // instead of setValue and setMaximum, which QAbstractSpinBox updates
  // without any signal when only the text changes.
  void SetValue(int value);
  void SetMaximum(int maximum);
  // A new maximum that reports nothing itself: a text it clamps is reported
  // with the next change check (the next SetValue), as one change together
  // with whatever that changes, or as none when the text ends as it began.
  void SetMaximumUnreported(int maximum);

 signals:
  // Every change of the text, typed or set.
  void Change();

 public:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  void stepBy(int steps) override;

 protected:
  int valueFromText(const QString& text) const override;
  StepEnabled stepEnabled() const override;
  // Every key, focus change, wheel turn and arrow click ends here; after
  // each the text is compared with the last one reported.
  bool event(QEvent* event) override;

 private:
  void ReportTextChange();

  QString reportedText_;
};

// The value of a spin field's text: decimal digits, else `fallback`.
int SpinTextValue(const QString& text, int fallback);

}  // namespace lcdbench
