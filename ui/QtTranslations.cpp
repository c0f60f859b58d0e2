// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace lcdbench {

// Looks for Qt's qtbase catalogue from the de_DE name down to plainer ones such as qtbase_de; the
// application keeps only a pointer, so the translator must outlive its use.
bool InstallQtTranslations(QTranslator& translator) {
  if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace lcdbench
