// SPDX-License-Identifier: GPL-3.0-or-later
// One font rule for every window: the first of the shared candidates at
// which every text fits, and a fit check that sees each kind of clipping.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/CharDefForm.h"
#include "ui/FittingFont.h"
#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

// The index of `font` among the candidates, or -1.
int CandidateIndex(const QFont& font) {
  const std::vector<QFont> candidates = FormFontCandidates();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i] == font) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Each dialog has the first candidate at which its texts fit: none larger
// fits, and the chosen one does.
template <typename Form>
void ExpectFirstFittingCandidate() {
  Form form;
  const QFont chosen = form.font();
  const int index = CandidateIndex(chosen);
  ASSERT_GE(index, 0) << chosen.toString().toStdString();
  EXPECT_TRUE(TextsFit(form));
  const std::vector<QFont> candidates = FormFontCandidates();
  for (int i = 0; i < index; ++i) {
    const QFont& larger = candidates[static_cast<std::size_t>(i)];
    Form other;
    ApplyFittingFont(other, {larger});
    EXPECT_FALSE(TextsFit(other)) << larger.toString().toStdString();
  }
}

TEST(FittingFontTest, CharacterEditorTakesTheFirstCandidateThatFits) {
  ExpectFirstFittingCandidate<TCharDefForm>();
}

TEST(FittingFontTest, PortDialogTakesTheFirstCandidateThatFits) {
  ExpectFirstFittingCandidate<TForm3>();
}

// A form of one control of each kind, roomy enough at the form's font.
struct SampleForm {
  SampleForm() {
    form.setFixedSize(300, 200);
    form.setFont(FormFontCandidates().back());
    label = new QLabel(QStringLiteral("&Beschriftung"), &form);
    label->move(8, 8);
    label->adjustSize();
    list = new QComboBox(&form);
    list->addItem(QStringLiteral("LPT 1: (378h)"));
    list->setGeometry(8, 40, 129, 21);
    edit = new QLineEdit(QStringLiteral("$0378"), &form);
    edit->setGeometry(8, 72, 129, 21);
    box = new QCheckBox(QStringLiteral("&Bidirektional"), &form);
    box->setGeometry(152, 40, 129, 17);
    button = new QPushButton(QStringLiteral("Abbrechen"), &form);
    button->setGeometry(152, 72, 121, 25);
  }

  QWidget form;
  QLabel* label = nullptr;
  QComboBox* list = nullptr;
  QLineEdit* edit = nullptr;
  QCheckBox* box = nullptr;
  QPushButton* button = nullptr;
};

// One way of cutting off a text.
struct ClipCase {
  const char* name;
  std::function<void(SampleForm&)> clip;
};

void PrintTo(const ClipCase& c, std::ostream* out) {
  *out << c.name;
}

class FitCheckTest : public testing::TestWithParam<ClipCase> {};

TEST_P(FitCheckTest, SeesTheClippedText) {
  SampleForm sample;
  ASSERT_TRUE(TextsFit(sample.form));
  GetParam().clip(sample);
  EXPECT_FALSE(TextsFit(sample.form));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, FitCheckTest,
    testing::Values(
        ClipCase{"NarrowList", [](SampleForm& f) { f.list->resize(40, 21); }},
        ClipCase{"EditTextWiderThanItsField",
                 [](SampleForm& f) {
                   f.edit->setText(QStringLiteral("$0378 $0378 $0378 $0378 $0378 $0378"));
                 }},
        ClipCase{"ButtonTooLowForItsText", [](SampleForm& f) { f.button->resize(121, 10); }},
        ClipCase{"NarrowCheckBox", [](SampleForm& f) { f.box->resize(40, 17); }},
        ClipCase{"LabelRunningIntoItsNeighbour", [](SampleForm& f) { f.label->move(8, 36); }},
        ClipCase{"LabelRunningOutOfTheForm", [](SampleForm& f) { f.label->move(280, 8); }},
        ClipCase{"WrappingLabelShorterThanItsLines",
                 [](SampleForm& f) {
                   f.label->setWordWrap(true);
                   f.label->setText(QStringLiteral("Ein langer Satz, der umbricht"));
                   f.label->resize(60, f.label->fontMetrics().height());
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitCheck, AWrappingLabelFitsWithTheLinesItsWidthNeeds) {
  SampleForm sample;
  sample.label->setWordWrap(true);
  sample.label->setText(QStringLiteral("Ein langer Satz, der umbricht"));
  sample.label->resize(90, sample.label->heightForWidth(90));
  EXPECT_TRUE(TextsFit(sample.form));
}

// A widget hidden on purpose (a page not shown, a note with nothing to say)
// shows no text; once shown it counts again, also as a neighbour.
TEST(FitCheck, AHiddenWidgetIsNeitherCheckedNorInTheWay) {
  SampleForm sample;
  sample.list->resize(40, 21);
  sample.list->hide();
  auto* note = new QLabel(QStringLiteral("Ein Hinweis"), &sample.form);
  note->setGeometry(sample.label->geometry());
  note->hide();
  EXPECT_TRUE(TextsFit(sample.form));
  note->show();
  EXPECT_FALSE(TextsFit(sample.form)) << "the note runs into the label";
  note->hide();
  sample.list->show();
  EXPECT_FALSE(TextsFit(sample.form)) << "the narrow list";
}

TEST(FitCheck, ALargerFontIsTakenWhereItFits) {
  SampleForm sample;
  const QFont chosen = ApplyFittingFont(sample.form, FormFontCandidates());
  EXPECT_EQ(chosen, FormFontCandidates().front());
  EXPECT_EQ(sample.form.font(), chosen);
  // The labels took the new text size.
  EXPECT_EQ(sample.label->size(), sample.label->sizeHint());
}

}  // namespace
}  // namespace lcdbench
