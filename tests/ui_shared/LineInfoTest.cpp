// SPDX-License-Identifier: GPL-3.0-or-later
// A memo line as the bytes the transfer takes, and where each came from.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/LineInfo.h"
#include "ui/MemoText.h"

namespace lcdbench {
namespace {

TEST(TypeLine, OneByteForEachCharacterWhateverItsLengthInTheMemo) {
  // "a" with a combining diaeresis is one "ä"; a character outside the
  // basic plane is two units and one "?".
  const QString line = QString::fromUtf8("a\xCC\x88x\xF0\x9F\x98\x80z");
  const TypedLine typed = TypeLine(line);
  EXPECT_EQ(typed.Bytes, std::string("\xE4x?z"));
  EXPECT_EQ(typed.From, (std::vector<int>{0, 2, 3, 5}));
  EXPECT_EQ(typed.Length, (std::vector<int>{2, 1, 2, 1}));
}

// The status line counts what the transfer sends: a character that shows
// nothing of its own (a tag character, a variation selector, a joiner) is
// one "?" in both, never one that is counted and not sent.
TEST(LineInfoMessage, CountsWhatTheTransferSends) {
  struct Case {
    const char* utf8;
    const char* sent;
  };
  for (const Case& c :
       {Case{"a\xF3\xA0\x81\x81z", "a?z"}, Case{"\x80\x80\xF3\xA0\x80\x80", "???"},
        Case{"\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xBF", "????"},
        Case{"\xE2\x9D\xA4\xEF\xB8\x8Fx", "??x"}, Case{"x\xE2\x80\x8Dy", "x?y"}}) {
    const QString line = QString::fromUtf8(c.utf8);
    SCOPED_TRACE(line.toStdString());
    EXPECT_EQ(DisplayLinesFromMemo(line), std::vector<std::string>{c.sent});
    EXPECT_EQ(TypeLine(line).Bytes, c.sent);
    EXPECT_TRUE(
        LineInfoMessage(BuiltInProfile(), 0, line)
            .Text.startsWith(QString::fromUtf8("Zeile 1: %1/27 Zeichen").arg(std::strlen(c.sent))));
  }
}

TEST(LineInfoMessage, ABackslashOrAControlCharacterIsNamed) {
  const StatusMessage message = LineInfoMessage(BuiltInProfile(), 0, QStringLiteral("C:\\temp\tx"));
  EXPECT_EQ(message.Text,
            QString::fromUtf8("Zeile 1: 9/27 Zeichen - ohne Displaycode: \\, Steuerzeichen"));
  EXPECT_TRUE(message.Warning);
}

TEST(LineInfoMessage, PositionsBeyondTheTablesAreNotSent) {
  DisplayProfile profile = BuiltInProfile();
  profile.TxtResX = 40;
  profile.TxtResY = 8;  // 320 positions; rows 5 to 8 lie outside the tables
  const StatusMessage inside = LineInfoMessage(profile, 3, QStringLiteral("x"));
  EXPECT_FALSE(inside.Warning) << inside.Text.toStdString();
  const StatusMessage outside = LineInfoMessage(profile, 4, QStringLiteral("x"));
  EXPECT_TRUE(outside.Warning);
  EXPECT_TRUE(outside.Text.contains(QStringLiteral("nicht gesendet")));
}

}  // namespace
}  // namespace lcdbench
