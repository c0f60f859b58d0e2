// One font rule for every window: the first of the shared candidates at
// which every text fits, and a fit check that sees each kind of clipping.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>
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
class FitCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    form_.setFixedSize(300, 200);
    form_.setFont(FormFontCandidates().back());
    label_ = new QLabel(QStringLiteral("&Beschriftung"), &form_);
    label_->move(8, 8);
    label_->adjustSize();
    list_ = new QComboBox(&form_);
    list_->addItem(QStringLiteral("LPT 1: (378h)"));
    list_->setGeometry(8, 40, 129, 21);
    edit_ = new QLineEdit(QStringLiteral("$0378"), &form_);
    edit_->setGeometry(8, 72, 129, 21);
    box_ = new QCheckBox(QStringLiteral("&Bidirektional"), &form_);
    box_->setGeometry(152, 40, 129, 17);
    button_ = new QPushButton(QStringLiteral("Abbrechen"), &form_);
    button_->setGeometry(152, 72, 121, 25);
    ASSERT_TRUE(TextsFit(form_));
  }

  QWidget form_;
  QLabel* label_ = nullptr;
  QComboBox* list_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QCheckBox* box_ = nullptr;
  QPushButton* button_ = nullptr;
};

TEST_F(FitCheckTest, SeesANarrowList) {
  list_->resize(40, 21);
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, SeesAnEditTextWiderThanItsField) {
  edit_->setText(QStringLiteral("$0378 $0378 $0378 $0378 $0378 $0378"));
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, SeesAButtonTooLowForItsText) {
  button_->resize(121, 10);
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, SeesANarrowCheckBox) {
  box_->resize(40, 17);
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, SeesALabelRunningIntoItsNeighbour) {
  label_->move(8, 36);
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, SeesALabelRunningOutOfTheForm) {
  label_->move(280, 8);
  EXPECT_FALSE(TextsFit(form_));
}

TEST_F(FitCheckTest, ALargerFontIsTakenWhereItFits) {
  const QFont chosen = ApplyFittingFont(form_, FormFontCandidates());
  EXPECT_EQ(chosen, FormFontCandidates().front());
  EXPECT_EQ(form_.font(), chosen);
  // The labels took the new text size.
  EXPECT_EQ(label_->size(), label_->sizeHint());
}

}  // namespace
}  // namespace lcdbench
