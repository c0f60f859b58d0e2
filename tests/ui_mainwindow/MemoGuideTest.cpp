// SPDX-License-Identifier: GPL-3.0-or-later
// The memo in the display's terms: fixed pitch, the line info of the line
// with the text cursor, and the marks on what is not sent or not shown.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LineInfo.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

class MemoGuideTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Create();
    Show();
  }
  void Type(const QString& text) { form->Memo1->setPlainText(text); }
  void CursorTo(int row, int column = 0) {
    QTextCursor cursor(form->Memo1->document()->findBlockByNumber(row));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    form->Memo1->setTextCursor(cursor);
  }
  QString LineText() const { return form->StatusBar1->LineLabel()->text(); }
  bool LineWarns() const {
    return form->StatusBar1->LineLabel()->palette().color(QPalette::WindowText) !=
           form->palette().color(QPalette::WindowText);
  }
  // The marks in one colour as (line, first column, last column + 1).
  std::vector<std::tuple<int, int, int>> Marks(const QColor& colour) const {
    std::vector<std::tuple<int, int, int>> found;
    for (const QTextEdit::ExtraSelection& mark : form->Memo1->extraSelections()) {
      if (mark.format.background().color() == colour) {
        const QTextBlock block = mark.cursor.block();
        found.emplace_back(block.blockNumber(), mark.cursor.selectionStart() - block.position(),
                           mark.cursor.selectionEnd() - block.position());
      }
    }
    return found;
  }
};

// Measured on the font each one paints with, not asked of fontconfig, which
// does not mark every monospace family as one: a line of narrow characters
// is as wide as a line of wide ones, as on the glass.
TEST_F(MemoGuideTest, TheMemoAloneIsFixedPitchAtTheWindowsSize) {
  const auto width = [](const QWidget& widget, const char* utf8) {
    return QFontMetricsF(widget.font()).horizontalAdvance(QString::fromUtf8(utf8));
  };
  const QWidget& memo = *form->Memo1;
  const qreal narrow = width(memo, "iiiiillll.....");
  EXPECT_GT(narrow, 0.0);
  for (const char* wide : {"WWWWWMMMMMmmmm", "äöüßÄÖÜ@@@@###", "11111000002222"}) {
    EXPECT_NEAR(width(memo, wide), narrow, 0.05) << wide;
  }
  const QWidget& label = *form->Label1;
  EXPECT_LT(width(label, "iiiiillll....."), width(label, "WWWWWMMMMMmmmm"));
  EXPECT_EQ(QFontInfo(form->Memo1->font()).pixelSize(),
            QFontInfo(form->Label1->font()).pixelSize());
}

TEST_F(MemoGuideTest, TheLineWithTheCursorIsDescribedFromTheProfilesTables) {
  CursorTo(1, 3);
  EXPECT_EQ(LineText(), QString::fromUtf8("Zeile 2: 24/27 Zeichen, Controller 1, ab Adresse 0x40"));
  EXPECT_FALSE(LineWarns());
  CursorTo(3);
  EXPECT_TRUE(LineText().endsWith(QStringLiteral("Controller 2, ab Adresse 0x40")));
  EXPECT_TRUE(form->Memo1->extraSelections().isEmpty()) << "the profile's texts all fit";
}

TEST_F(MemoGuideTest, APartBeyondTheWidthIsMarkedAndCounted) {
  Type(QStringLiteral("#1") + QString(28, u'x'));
  CursorTo(0);
  EXPECT_EQ(LineText(), QString::fromUtf8("Zeile 1: 29/27 Zeichen - 2 zu viel, nicht gesendet"));
  EXPECT_TRUE(LineWarns());
  // 27 display characters are "#1" and 26 x: the mark begins after them.
  EXPECT_EQ(Marks(CutMarkColour()), (std::vector<std::tuple<int, int, int>>{{0, 28, 30}}));
}

TEST_F(MemoGuideTest, LinesBeyondTheRowsAreMarkedAndSaidWhenTheCursorIsThere) {
  Type(QStringLiteral("1\n2\n3\n4\nf\374nf\n\nsieben"));
  CursorTo(4);
  EXPECT_EQ(LineText(),
            QString::fromUtf8("Zeile 5: wird nicht gesendet, das Display hat 4 Zeilen"));
  EXPECT_TRUE(LineWarns());
  EXPECT_EQ(Marks(ExtraLineMarkColour()),
            (std::vector<std::tuple<int, int, int>>{{4, 0, 4}, {6, 0, 6}}));
}

TEST_F(MemoGuideTest, CharactersWithoutADisplayCodeArePointedOut) {
  Type(QString::fromUtf8("Äpfel, Öl und Übel ~ Äste"));
  CursorTo(0);
  EXPECT_EQ(LineText(), QString::fromUtf8("Zeile 1: 25/27 Zeichen - ohne Displaycode: Ä, Ö, Ü, ~"));
  EXPECT_TRUE(LineWarns());
  EXPECT_TRUE(form->StatusBar1->LineLabel()->toolTip().contains(QString::fromUtf8("Ä, Ö, Ü, ~")));
  EXPECT_EQ(Marks(NoDisplayCodeMarkColour()),
            (std::vector<std::tuple<int, int, int>>{
                {0, 0, 1}, {0, 7, 8}, {0, 14, 15}, {0, 19, 20}, {0, 21, 22}}));
}

TEST_F(MemoGuideTest, ALineInfoTooLongForTheWindowEndsInAnEllipsisAndKeepsTheWindowsWidth) {
  Type(QString::fromUtf8("ÄÖÜ~\\°§²³µ¿ÀÁÂÃÅÆÇÈÉ"));
  CursorTo(0);
  const ElidedLabel& label = *form->StatusBar1->LineLabel();
  EXPECT_TRUE(label.IsElided());
  EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(label.FullText().startsWith(label.text().chopped(1)));
  EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
  EXPECT_TRUE(label.toolTip().startsWith(label.FullText()));
  EXPECT_EQ(form->width(), 391);
}

TEST_F(MemoGuideTest, AnotherProfileMeasuresAgainstItsOwnWidth) {
  WriteSettings("[COMMON]\nDISPLAYTYPE=Klein\n[Klein]\nTxtResX=20\nTxtResY=2\nText1=" +
                std::string(22, 'x') + "\n");
  Create();
  Show();
  CursorTo(0);
  EXPECT_EQ(LineText(), QString::fromUtf8("Zeile 1: 22/20 Zeichen - 2 zu viel, nicht gesendet"));
  // The built-in second line, "#2#0#0 www..." (24 characters), loses its
  // last four.
  EXPECT_EQ(Marks(CutMarkColour()),
            (std::vector<std::tuple<int, int, int>>{{0, 20, 22}, {1, 23, 27}}));
}

}  // namespace
}  // namespace lcdbench
