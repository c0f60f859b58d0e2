// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's text to and from the 8-bit text of the display code.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/MemoText.h"

namespace lcdbench {
namespace {

// Checks both directions between the memo's Unicode text and the display's 8-bit lines: profile
// texts joined into one memo text, and a memo text split into lines of Windows-1252 bytes. The
// second direction is driven by a table of cases, one test per row.
TEST(MemoText, ProfileTextsBecomeEightLinesWithTheEmptyOnes) {
  std::array<std::string, kProfileTexts> texts{};
  // The literal is split because a hex escape swallows all hex digits that follow, and "e" is one.
  texts[0] =
      "Gr\xFC\xDF"
      "e";  // Windows-1252 ü, ß
  texts[2] = "#1";
  EXPECT_EQ(MemoTextFromProfile(texts), QString::fromUtf8("Grüße\n\n#1\n\n\n\n\n"));
}

struct LinesCase {
  const char* name;
  QString memo;
  std::vector<std::string> lines;
};

// GoogleTest finds this by its name and prints the case name instead of raw bytes.
void PrintTo(const LinesCase& c, std::ostream* out) {
  *out << c.name;
}

class MemoLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MemoLinesTest, SplitsAndConverts) {
  EXPECT_EQ(DisplayLinesFromMemo(GetParam().memo), GetParam().lines);
}

// The euro sign has the code 0x80, while the check mark has none and becomes "?". An empty memo
// still gives one empty line, not an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLinesTest,
    ::testing::Values(
        LinesCase{"Umlauts", QString::fromUtf8("äöü\nÄß"), {"\xE4\xF6\xFC", "\xC4\xDF"}},
        LinesCase{"NoCodeBecomesQuestionMark",
                  QString::fromUtf8("a€b✓"),
                  {"a\x80"
                   "b?"}},
        LinesCase{"ParagraphSeparatorOfTheDocument",
                  QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"),
                  {"a", "b"}},
        LinesCase{"CrLf", QStringLiteral("a\r\nb"), {"a", "b"}},
        LinesCase{"UndefinedByteOfAProfileTextComesBack",
                  FromCp1252("a\x81"
                             "b\x9D"),
                  {"a\x81"
                   "b\x9D"}},
        LinesCase{"CombiningDiaeresisIsComposed",
                  QStringLiteral("a") + QChar(0x0308) + QStringLiteral("o") + QChar(0x0308),
                  {"\xE4\xF6"}},
        LinesCase{"NoBreakSpaceStays", QString(QChar(0xA0)), {"\xA0"}},
        LinesCase{"Empty", QString(), {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
