// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SendCheckText.h"

#include "bus/HexText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// More than a tool tip can show on a screen: the rest is counted.
constexpr int kMostListed = 40;

QString Hex(std::uint8_t value) {
  return QString::fromStdString(HexText(value));
}

// "Zeichen" is the same in singular and plural, "Byte" is not, hence the separate texts for a
// count of 1.
QString Things(const SendCheck& check, std::size_t count) {
  if (check.Of == SendCheck::What::Text) {
    return count == 1 ? Text("1 Zeichen") : QStringLiteral("%1 Zeichen").arg(count);
  }
  return count == 1 ? Text("1 Byte der Zeichen")
                    : QStringLiteral("%1 Bytes der Zeichen").arg(count);
}

}  // namespace

QString MismatchText(const SendCheck& check, const SendMismatch& wrong) {
  // For text, row and column are printed as they stand. For character patterns Row is the
  // character's number, while Column and Controller count from 0: 3, 0 and 1 give "Zeichen 3,
  // Zeile 1 (Controller 2)".
  const QString where = check.Of == SendCheck::What::Text
                            ? QStringLiteral("Zeile %1, Spalte %2").arg(wrong.Row).arg(wrong.Column)
                            : Text("Zeichen %1, Zeile %2 (Controller %3)")
                                  .arg(wrong.Row)
                                  .arg(wrong.Column + 1)
                                  .arg(wrong.Controller + 1);
  return where + Text(": gesendet ") + Hex(wrong.Sent) + Text(", gelesen ") + Hex(wrong.Read);
}

QString SendCheckLine(const SendCheck& check) {
  if (check.Wrong.empty()) {
    return Text("geprüft: ") + Things(check, static_cast<std::size_t>(check.Checked)) +
           Text(" richtig");
  }
  // Only the first mismatch fits the status line; the dots say that there are more.
  return Things(check, check.Wrong.size()) + Text(" falsch: ") +
         MismatchText(check, check.Wrong.front()) + (check.Wrong.size() > 1 ? Text(" ...") : "");
}

StatusMessage WithSendCheck(const StatusMessage& command, const SendCheck& check) {
  StatusMessage message = command;
  const QString line = SendCheckLine(check);
  if (check.Wrong.empty()) {
    // A good check goes behind the command's text and leaves its warning flag as it was.
    message.Text = command.Text + Text(" - ") + line;
    message.Details = command.Details + Text("\n\nNach dem Senden ") + line + u'.';
    return message;
  }
  message.Text = line + Text(" - ") + command.Text;
  message.Warning = true;
  QString list = Text("Nach dem Senden zurückgelesen: ") + Things(check, check.Wrong.size()) +
                 Text(" von ") + QString::number(check.Checked) + Text(" falsch:");
  int listed = 0;
  for (const SendMismatch& wrong : check.Wrong) {
    // The test comes before the count goes up, so 40 entries are listed and the 41st ends the
    // loop: 43 mismatches give 40 lines and "... und 3 weitere".
    if (listed++ == kMostListed) {
      list += Text("\n... und %1 weitere").arg(check.Wrong.size() - kMostListed);
      break;
    }
    list += u'\n' + MismatchText(check, wrong);
  }
  message.Details = list + QStringLiteral("\n\n") + command.Details;
  return message;
}

}  // namespace lcdbench
