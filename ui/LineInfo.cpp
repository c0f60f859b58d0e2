// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LineInfo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <set>

#include "bus/HexText.h"
#include "display/LineGeometry.h"
#include "ui/MemoText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Compares memo lines with what the display can take and reports the difference. TypeLine converts
// a line to bytes and remembers which character each byte came from. MeasureLine judges those
// bytes against the profile, and its byte offsets are led back through From and Length to places
// in the typed line. LineInfoMessage words the result for one line, while LineMarks colours it for
// the whole memo; both take the same two steps, so text and marks agree.
QString HexAddress(std::uint8_t address) {
  return QString::fromStdString(HexText(address));
}

// The typed characters without a display code, each once, in order.
QString Unshown(const TypedLine& typed, const QString& line, const LineGeometry& geometry) {
  QStringList shown;
  std::set<QString> seen;
  for (std::size_t offset : geometry.NoDisplayCode) {
    QString character = line.mid(typed.From[offset], typed.Length[offset]);
    // A control character has nothing to show, so a word stands for it. The swap comes before the
    // duplicate check, so several different control characters still give one entry.
    if (character.at(0).category() == QChar::Other_Control) {
      character = Text("Steuerzeichen");
    }
    // insert() reports false for a character already seen. The list is kept beside the set because
    // the set sorts its entries and would lose the typing order.
    if (seen.insert(character).second) {
      shown.append(character);
    }
  }
  return shown.join(Text(", "));
}

QTextEdit::ExtraSelection Mark(const QTextBlock& block, int from, int to, const QColor& colour,
                               bool fullWidth = false) {
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(block);
  // `from` and `to` count within the block, `to` exclusive, while the cursor wants document
  // positions. The first call drops the anchor, the second keeps it and so spans the selection.
  mark.cursor.setPosition(block.position() + from);
  mark.cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
  mark.format.setBackground(colour);
  if (fullWidth) {
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  }
  return mark;
}

}  // namespace

QColor CutMarkColour() {
  return {0xF4, 0xC0, 0xB8};
}
QColor ExtraLineMarkColour() {
  return {0xD8, 0xD8, 0xD8};
}
QColor NoDisplayCodeMarkColour() {
  return {0xFF, 0xE0, 0x80};
}

TypedLine TypeLine(const QString& line) {
  TypedLine typed;
  int i = 0;
  while (i < line.size()) {
    // One character: a code point (two units for a surrogate pair) and the
    // combining marks after it, which compose with it into one byte.
    int end = i + ((line.at(i).isHighSurrogate() && i + 1 < line.size()) ? 2 : 1);
    // `end` is already past `i` here, so the outer loop moves on even when a line starts with a
    // mark.
    while (end < line.size() && line.at(end).isMark()) {
      ++end;
    }
    const std::string bytes = ToCp1252(line.mid(i, end - i));
    for (char byte : bytes) {
      // The three containers grow together, so a byte offset is valid in all of them. An "e" at
      // index 3 followed by U+0301 gives end = 5, hence From 3 and Length 2 for each byte it
      // converts to.
      typed.Bytes.push_back(byte);
      typed.From.push_back(i);
      typed.Length.push_back(end - i);
    }
    i = end;
  }
  return typed;
}

StatusMessage LineInfoMessage(const DisplayProfile& profile, int row, const QString& line) {
  const TypedLine typed = TypeLine(line);
  const LineGeometry geometry = MeasureLine(profile, row, typed.Bytes);
  const QString name = Text("Zeile %1").arg(row + 1);
  StatusMessage message;
  if (!geometry.Sent) {
    message.Text =
        name + Text(": wird nicht gesendet, das Display hat %1 Zeilen").arg(profile.TxtResY);
    message.Details =
        Text("Nur die ersten %1 Zeilen des Textes gehen zum Display.").arg(profile.TxtResY);
    message.Warning = true;
    return message;
  }
  if (!geometry.Placed) {
    message.Text = name + Text(": liegt hinter den 160 Positionen, wird nicht gesendet");
    message.Details = Text("Das Profil beschreibt höchstens 160 Zeichen (TxtResX × TxtResY).");
    message.Warning = true;
    return message;
  }
  const QString length = name + Text(": %1/%2 Zeichen").arg(geometry.Length).arg(profile.TxtResX);
  message.Text = length + Text(", Controller %1, ab Adresse %2")
                              .arg(geometry.Controller + 1)
                              .arg(HexAddress(geometry.Address));
  message.Details = name + Text(
                               " hat %1 Zeichen (#0...#7 je eines), das Display %2 Spalten.\n"
                               "Sie beginnt bei Controller %3 (CharCtrl %4), Adresse %5.")
                               .arg(geometry.Length)
                               .arg(profile.TxtResX)
                               .arg(geometry.Controller + 1)
                               .arg(geometry.Controller)
                               .arg(HexAddress(geometry.Address));
  const QString unshown = Unshown(typed, line, geometry);
  // A line that is too long takes the short text even if it also has characters without a code;
  // Details then names both. With Length 18 and TxtResX 16, `over` is 2 and the details speak of
  // column 17 onwards.
  if (geometry.CutAt != LineGeometry::kFits) {
    const std::int64_t over = geometry.Length - profile.TxtResX;
    message.Text = length + Text(" - %1 zu viel, nicht gesendet").arg(over);
    message.Details +=
        Text("\nDie Zeichen ab Spalte %1 werden nicht gesendet.").arg(profile.TxtResX + 1);
    message.Warning = true;
  } else if (!unshown.isEmpty()) {
    message.Text = length + Text(" - ohne Displaycode: ") + unshown;
    message.Warning = true;
  }
  if (!unshown.isEmpty()) {
    message.Details +=
        Text("\nOhne eigenen Displaycode (das Display zeigt andere Zeichen): ") + unshown;
  }
  return message;
}

QList<QTextEdit::ExtraSelection> LineMarks(const QPlainTextEdit& memo,
                                           const DisplayProfile& profile) {
  QList<QTextEdit::ExtraSelection> marks;
  int row = 0;
  // The row is stepped in the loop header, so it also advances past the lines that `continue`
  // skips and stays the line's number in the memo.
  for (QTextBlock block = memo.document()->firstBlock(); block.isValid();
       block = block.next(), ++row) {
    const QString line = block.text();
    if (line.isEmpty()) {
      continue;
    }
    const TypedLine typed = TypeLine(line);
    const LineGeometry geometry = MeasureLine(profile, row, typed.Bytes);
    if (!geometry.Sent || !geometry.Placed) {
      marks.append(Mark(block, 0, static_cast<int>(line.size()), ExtraLineMarkColour(), true));
      continue;
    }
    for (std::size_t offset : geometry.NoDisplayCode) {
      marks.append(Mark(block, typed.From[offset], typed.From[offset] + typed.Length[offset],
                        NoDisplayCodeMarkColour()));
    }
    if (geometry.CutAt != LineGeometry::kFits) {
      // CutAt is a byte offset unless it equals kFits, so that test has to come before it indexes
      // From. The mark runs from the first character cut off to the end of the line.
      marks.append(
          Mark(block, typed.From[geometry.CutAt], static_cast<int>(line.size()), CutMarkColour()));
    }
  }
  return marks;
}

}  // namespace lcdbench
