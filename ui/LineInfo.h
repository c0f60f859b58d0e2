// SPDX-License-Identifier: GPL-3.0-or-later
// The memo seen as the display sees it: for the line with the text cursor,
// a status text with its length against TxtResX, its controller and start
// address; and marks in the memo on what is not sent or not shown as typed.
#pragma once

#include <QList>
#include <QString>
#include <QTextEdit>
#include <string>
#include <vector>

#include "display/DisplayProfile.h"
#include "ui/StatusText.h"

class QPlainTextEdit;

namespace lcdbench {

// A memo line as the Windows-1252 bytes the transfer takes, with the place
// in the line each byte came from.
struct TypedLine {
  std::string Bytes;
  std::vector<int> From;    // index in the QString of each byte's character
  std::vector<int> Length;  // its length there (2 for a surrogate pair, more with marks)
};
TypedLine TypeLine(const QString& line);

// `row`: 0-based memo line.
StatusMessage LineInfoMessage(const DisplayProfile& profile, int row, const QString& line);

// The marks for the whole memo: the part of a line beyond TxtResX, every
// non-empty line beyond TxtResY, and each character with no display code.
QList<QTextEdit::ExtraSelection> LineMarks(const QPlainTextEdit& memo,
                                           const DisplayProfile& profile);

// Background colours of the marks, for the tests.
QColor CutMarkColour();
QColor ExtraLineMarkColour();
QColor NoDisplayCodeMarkColour();

}  // namespace lcdbench
