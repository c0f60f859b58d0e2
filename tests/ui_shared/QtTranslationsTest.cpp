// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs speak German once the translations are installed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <filesystem>

#include "ui/QtTranslations.h"

namespace lcdbench {
namespace {

TEST(QtTranslations, QtsOwnTextsBecomeGerman) {
  const std::filesystem::path file =
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()) /
      "qtbase_de.qm";
  if (!std::filesystem::exists(file)) {
    GTEST_SKIP() << file << " is missing (Debian package qt6-translations-l10n)";
  }
  // The file dialog's button and the text of a standard Cancel button.
  ASSERT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
  QTranslator translator;
  ASSERT_TRUE(InstallQtTranslations(translator));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("S&peichern"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace lcdbench
