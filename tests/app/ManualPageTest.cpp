// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page keeps up with the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <fstream>
#include <ostream>
#include <string>

#include "app/Options.h"
#include "settings/LinkSettingsFile.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

QString Read(const QString& name) {
  QFile page(name);
  EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
  return QString::fromUtf8(page.readAll());
}

// The full page, German as the program: installed in man/de/man1.
QString ManualPage() {
  return Read(QStringLiteral(LCDBENCH_SOURCE_DIR "/packaging/lcdbench.1.in"));
}

// The pages as configured for installing: the German one and the English
// summary, which man shows in every other language.
struct InstalledPage {
  const char* Name;
  const char* File;  // in the build folder
  const char* SeeAlso;
};

void PrintTo(const InstalledPage& page, std::ostream* out) {
  *out << page.Name;
}

class ManualPages : public ::testing::TestWithParam<InstalledPage> {
 protected:
  QString Page() const {
    return Read(QStringLiteral(LCDBENCH_BINARY_DIR "/packaging/") +
                QString::fromUtf8(GetParam().File));
  }
};

TEST_P(ManualPages, DescribeEveryOptionOfTheHelp) {
  const QString help = ParseOptions({QStringLiteral("lcdbench"), QStringLiteral("--help")}).Output;
  const QString page = Page();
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
        << "--" << option.toStdString() << " has no entry under the options";
  }
}

// Dated with the release, and pointing to the tools that find the devices.
TEST_P(ManualPages, CarryTheReleaseAndTheToolsToSeeAlso) {
  const QString page = Page();
  const QString heading = QStringLiteral("\n.TH LCDBENCH 1 \"") + QString::fromUtf8(kReleaseDate) +
                          QStringLiteral("\" \"lcdbench ") + QString::fromUtf8(kVersion) +
                          QStringLiteral("\" ");
  EXPECT_TRUE(page.contains(heading)) << heading.toStdString();
  const qsizetype seeAlso = page.indexOf(QString::fromUtf8(GetParam().SeeAlso));
  ASSERT_GE(seeAlso, 0) << GetParam().SeeAlso;
  const QString last = page.mid(seeAlso);
  for (const char* reference : {".BR i2cdetect (8),", ".BR gpiodetect (1),", ".BR udev (7)"}) {
    EXPECT_TRUE(last.contains(QString::fromUtf8(reference))) << reference;
  }
  for (const char* group : {"lp", "i2c", "gpio"}) {
    EXPECT_TRUE(page.contains(QStringLiteral("sudo adduser $USER ") + QString::fromUtf8(group)))
        << group;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Both, ManualPages,
    ::testing::Values(InstalledPage{"German", "de/lcdbench.1", ".SH SIEHE AUCH\n"},
                      InstalledPage{"English", "lcdbench.1", ".SH SEE ALSO\n"}),
    [](const ::testing::TestParamInfo<InstalledPage>& info) {
      return std::string(info.param.Name);
    });

// The examples of --selftest work on the default settings: a link that reads
// back without any setting, or the settings they name themselves.
TEST(ManualPage, TheSelfTestExamplesWorkOnDefaultSettings) {
  const QString page = ManualPage();
  int examples = 0;
  for (const QRegularExpressionMatch& match :
       QRegularExpression(QStringLiteral("^\\.B (lcdbench [^\\n]*\\\\-\\\\-selftest[^\\n]*)$"),
                          QRegularExpression::MultilineOption)
           .globalMatch(page)) {
    ++examples;
    QStringList arguments = match.captured(1)
                                .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                                .split(u' ', Qt::SkipEmptyParts);
    const OptionsOutcome outcome = ParseOptions(arguments);
    ASSERT_TRUE(outcome.Run) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(outcome.Run->SelfTest);
    if (outcome.Run->SettingsFile) {
      continue;  // the page says what the file holds
    }
    // Without a settings file, "Bidirektional" is off: only a link that
    // reads back by itself can be tested.
    ASSERT_TRUE(outcome.Run->Link) << arguments.join(u' ').toStdString();
    const LinkSettings& link = *outcome.Run->Link;
    EXPECT_TRUE(link.Kind == LinkKind::I2c ? link.I2c.ReadBack : link.Gpio.ReadBack)
        << arguments.join(u' ').toStdString();
  }
  EXPECT_GE(examples, 1);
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
