// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoText.h"

#include <QStringList>

#include "display/TextCodec.h"

namespace lcdbench {

// Converts between Unicode and Windows-1252 text, with UTF-8 as the step between. Text on its way
// to the display passes through ToCp1252, which composes it first, so memo lines and settings
// texts get the same bytes for the same letters.
QString FromCp1252(const std::string& text) {
  return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string ToCp1252(const QString& text) {
  return Utf8ToCp1252(text.normalized(QString::NormalizationForm_C).toStdString());
}

std::string Utf8ToComposedCp1252(std::string_view utf8) {
  return ToCp1252(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString MemoTextFromProfile(const std::array<std::string, kProfileTexts>& texts) {
  QStringList lines;
  for (const std::string& text : texts) {
    lines.append(FromCp1252(text));
  }
  return lines.join(u'\n');
}

std::vector<std::string> DisplayLinesFromMemo(const QString& text) {
  QString normalised = text;
  // A text document separates its blocks with U+2029; pasted text may bring
  // U+2028 or CR LF.
  normalised.replace(QChar::ParagraphSeparator, u'\n');
  normalised.replace(QChar::LineSeparator, u'\n');
  // CR LF has to go before the lone CR: the other way round, each pair would become two breaks and
  // add an empty line.
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalised.replace(u'\r', u'\n');
  std::vector<std::string> lines;
  // Empty parts are kept, so an empty text gives one empty line.
  for (const QString& line : normalised.split(u'\n')) {
    lines.push_back(ToCp1252(line));
  }
  return lines;
}

}  // namespace lcdbench
