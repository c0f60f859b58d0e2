// The manual page keeps up with the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "app/Options.h"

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
  for (const char* part : {".SH EXIT\\-STATUS\n.TP\n.B 0\n", "\n.B 1\n", "\n.B 2\n", ".SH DATEIEN",
                           "$XDG_CONFIG_HOME/lcdbench/lcdbench.INI", "/etc/lcdbench/lcdbench.INI",
                           "Gruppe\n.B lp\n"}) {
    EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
  }
}

}  // namespace
}  // namespace lcdbench
