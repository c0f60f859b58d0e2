// SPDX-License-Identifier: GPL-3.0-or-later
// The access key of a label or button text, to check that each is there
// and taken once.
#pragma once

#include <QChar>
#include <QString>

namespace lcdbench {

// "&Name:" -> 'n'; none when the text has no access key ("&&" is an "&").
inline QChar AccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == u'&') {
      if (text[i + 1] == u'&') {
        ++i;
        continue;
      }
      return text[i + 1].toLower();
    }
  }
  return {};
}

}  // namespace lcdbench
