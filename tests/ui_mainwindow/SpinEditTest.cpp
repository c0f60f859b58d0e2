// SPDX-License-Identifier: GPL-3.0-or-later
// The spin field on its own: the value of a text, the validator.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <ostream>

#include "ui/SpinEdit.h"

namespace lcdbench {
namespace {

struct TextCase {
  const char* text;
  int value;
};

// The typed text and its value, e.g. "\"abc\" 1".
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" " << c.value;
}

class SpinTextValueTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SpinTextValueTest, DigitsConvertElseTheFallback) {
  EXPECT_EQ(SpinTextValue(QString::fromUtf8(GetParam().text), 1), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinTextValueTest,
                         ::testing::Values(TextCase{"25", 25}, TextCase{"0", 0}, TextCase{"", 1},
                                           TextCase{"abc", 1}, TextCase{"-3", 1}, TextCase{" 5", 1},
                                           TextCase{"999999999", 999999999},
                                           TextCase{"9999999999", 1}));

TEST(SpinEdit, ProgramSetTextChangesFireChangeOnlyWhenTheTextChanges) {
  SpinEdit field;
  field.setRange(1, 20);
  field.SetValue(1);
  QSignalSpy changes(&field, &SpinEdit::Change);
  field.SetValue(1);
  EXPECT_EQ(changes.count(), 0);
  field.SetValue(5);
  EXPECT_EQ(changes.count(), 1);
  field.SetValue(50);
  EXPECT_EQ(field.text(), QStringLiteral("20"));
  EXPECT_EQ(changes.count(), 2);
}

TEST(SpinEdit, AnUnreportedMaximumLeavesItsClampToTheNextSetValue) {
  struct Case {
    int before, maximum, after;
    int changes;
  };
  // From 5: clamped to 1 and set to 1; clamped to 3, then set to 1; not
  // clamped, set to 1; set back to where it was.
  const Case cases[] = {{5, 1, 1, 1}, {5, 3, 1, 1}, {5, 20, 1, 1}, {5, 1, 5, 0}};
  for (const Case& c : cases) {
    SpinEdit field;
    field.setRange(1, 20);
    field.SetValue(c.before);
    QSignalSpy changes(&field, &SpinEdit::Change);
    field.SetMaximumUnreported(c.maximum);
    EXPECT_EQ(changes.count(), 0) << "the maximum alone reports nothing";
    field.setMaximum(20);  // so that the value can return
    field.SetValue(c.after);
    EXPECT_EQ(changes.count(), c.changes) << c.before << " max " << c.maximum << " to " << c.after;
  }
}

TEST(SpinEdit, AnyNumberOfDigitsUpToNineValidates) {
  SpinEdit field;
  field.setRange(1, 20);
  int pos = 0;
  QString text = QStringLiteral("25");
  EXPECT_EQ(field.validate(text, pos), QValidator::Acceptable);
  text = QString();
  EXPECT_EQ(field.validate(text, pos), QValidator::Acceptable);
  text = QStringLiteral("2a");
  EXPECT_EQ(field.validate(text, pos), QValidator::Invalid);
  text = QStringLiteral("1234567890");
  EXPECT_EQ(field.validate(text, pos), QValidator::Invalid);
}

}  // namespace
}  // namespace lcdbench
