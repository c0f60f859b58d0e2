// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SpinEdit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace lcdbench {
namespace {

// Nine digits always fit an int, so a typed number never overflows.
constexpr int kMaxDigits = 9;

bool IsDigits(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxDigits) {
    return false;
  }
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

}  // namespace

int SpinTextValue(const QString& text, int fallback) {
  return IsDigits(text) ? text.toInt() : fallback;
}

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent), reportedText_(lineEdit()->text()) {
  // Typing reaches the line edit's signal; QSpinBox::textChanged stays
  // silent while a typed number beyond the maximum changes.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { ReportTextChange(); });
}

void SpinEdit::SetValue(int value) {
  setValue(value);
  ReportTextChange();
}

void SpinEdit::SetMaximum(int maximum) {
  setMaximum(maximum);
  ReportTextChange();
}

void SpinEdit::SetMaximumUnreported(int maximum) {
  const QString reported = reportedText_;
  {
    const QSignalBlocker quiet(this);
    setMaximum(maximum);
  }
  reportedText_ = reported;
}

bool SpinEdit::event(QEvent* event) {
  const bool handled = QSpinBox::event(event);
  ReportTextChange();
  return handled;
}

void SpinEdit::ReportTextChange() {
  const QString text = lineEdit()->text();
  if (text != reportedText_) {
    reportedText_ = text;
    emit Change();
  }
}

int SpinEdit::TypedValue() const {
  return SpinTextValue(lineEdit()->text(), minimum());
}

QValidator::State SpinEdit::validate(QString& input, int& /*pos*/) const {
  return input.isEmpty() || IsDigits(input) ? QValidator::Acceptable : QValidator::Invalid;
}

int SpinEdit::valueFromText(const QString& text) const {
  return SpinTextValue(text, minimum());
}

void SpinEdit::fixup(QString& input) const {
  if (!IsDigits(input)) {
    input = QString::number(minimum());
  }
}

// From the number as typed, so that 25 in a field limited to 20 steps to 20
// in either direction.
void SpinEdit::stepBy(int steps) {
  const long long target = static_cast<long long>(TypedValue()) + steps;
  const long long clamped = std::clamp<long long>(target, minimum(), maximum());
  setValue(static_cast<int>(clamped));
  selectAll();
  ReportTextChange();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (isReadOnly()) {
    return StepNone;
  }
  const int typed = TypedValue();
  StepEnabled enabled = StepNone;
  if (typed != maximum()) {
    enabled |= StepUpEnabled;
  }
  if (typed != minimum()) {
    enabled |= StepDownEnabled;
  }
  return enabled;
}

}  // namespace lcdbench
