// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page keeps up with the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "settings/LinkSettingsFile.h"

namespace lcdbench {
namespace {

QString ManualPage() {
  QFile page(QStringLiteral(LCDBENCH_SOURCE_DIR "/packaging/lcdbench.1.in"));
  EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
  return QString::fromUtf8(page.readAll());
}

TEST(ManualPage, DescribesEveryOptionOfTheHelp) {
  const QString help = ParseOptions({QStringLiteral("lcdbench"), QStringLiteral("--help")}).Output;
  const QString page = ManualPage();
  QSet<QString> options;
  for (const QRegularExpressionMatch& match :
       QRegularExpression(QStringLiteral("^ +(?:-\\w, )?--([a-z-]+)"),
                          QRegularExpression::MultilineOption)
           .globalMatch(help)) {
    options.insert(match.captured(1));
  }
  ASSERT_GE(options.size(), 5) << help.toStdString();
  for (const QString& option : options) {
    // roff writes a minus as \-; each option has its own tagged paragraph.
    const QString roff =
        QStringLiteral("\\-\\-") + QString(option).replace(u'-', QStringLiteral("\\-"));
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\n\\.TP\\n\\.B[IR]? [^\\n]*") +
                                                 QRegularExpression::escape(roff))))
        << "--" << option.toStdString() << " has no entry under OPTIONEN";
  }
}

TEST(ManualPage, NamesTheExitCodesTheFilesAndTheGroupLp) {
  const QString page = ManualPage();
  for (const char* part : {".SH EXIT\\-STATUS\n.TP\n.B 0\n", "\n.B 1\n", "\n.B 2\n", "\n.B 4\n",
                           ".SH DATEIEN", "$XDG_CONFIG_HOME/lcdbench/lcdbench.INI",
                           "/etc/lcdbench/lcdbench.INI", "Gruppe\n.B lp\n"}) {
    EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
  }
}

TEST(ManualPage, NamesTheLinksTheirDevicesAndGroups) {
  const QString page = ManualPage();
  for (const char* part : {"\n.BI i2c: bus : adresse", "\n.BI gpio: chip :rs= N :e= N :d= liste",
                           "\n.BR sim:i2c ", " sim:gpio4", " sim:gpio8", "\n.IR /dev/i2c\\- N\n",
                           "\n.IR /dev/gpiochip N\n", "Gruppe\n.B i2c\n", "Gruppe\n.B gpio\n",
                           ".BR standard \" (die Vorgabe), \" e4\\-rs6 \" oder \" rs4\\-e6 ;"}) {
    EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
  }
}

// Every key the program writes for a link, as it writes them.
TEST(ManualPage, NamesEveryLinkKeyOfTheSettingsFile) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  LinkSettings i2c;
  i2c.Kind = LinkKind::I2c;
  SaveLinkSettings(file, i2c);
  LinkSettings gpio;
  gpio.Kind = LinkKind::Gpio;
  SaveLinkSettings(file, gpio);
  std::ifstream in(file);
  std::string line;
  int keys = 0;
  const QString page = ManualPage();
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    const QString key = QString::fromStdString(line.substr(0, equals));
    if (key == QStringLiteral("LPTADDRESS") || key == QStringLiteral("LPTBIDIR")) {
      continue;
    }
    ++keys;
    EXPECT_TRUE(page.contains(
        QRegularExpression(QStringLiteral("\\.B[IR]? (.* )?") + key + QStringLiteral("\\b"))))
        << key.toStdString() << " is not under DATEIEN";
  }
  EXPECT_GE(keys, 15);
}

}  // namespace
}  // namespace lcdbench
