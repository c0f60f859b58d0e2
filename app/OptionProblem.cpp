// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OptionProblem.h"

namespace lcdbench {
namespace {

// Walks the command line and stops at the first fault it can name. Each option is cut at "=",
// stripped of its dashes and looked up whole among the known ones, whose value name tells whether
// a value has to follow. The pointer found points into the caller's list.
const QCommandLineOption* Find(const QList<QCommandLineOption>& options, const QString& name) {
  for (const QCommandLineOption& option : options) {
    if (option.names().contains(name)) {
      return &option;
    }
  }
  return nullptr;
}

QString Quoted(const QString& text) {
  return QStringLiteral("\"") + text + QStringLiteral("\"");
}

}  // namespace

QString FirstOptionProblem(const QStringList& arguments, const QList<QCommandLineOption>& options) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--")) {
      break;  // the rest are arguments, not options
    }
    // A lone "-" and words without a dash are positional, which is no fault here.
    if (argument.size() < 2 || !argument.startsWith(u'-')) {
      continue;
    }
    // As typed: "--foo" or "-foo", without what follows "=".
    const qsizetype equals = argument.indexOf(u'=');
    const QString typed = equals < 0 ? argument : argument.left(equals);
    QString name = typed;
    while (name.startsWith(u'-')) {
      name.remove(0, 1);
    }
    const QCommandLineOption* option = Find(options, name);
    if (option == nullptr) {
      return QString::fromUtf8("unbekannte Option ") + Quoted(typed);
    }
    const bool takesValue = !option->valueName().isEmpty();
    if (!takesValue && equals >= 0) {
      return typed + QString::fromUtf8(" nimmt keinen Wert an (") + Quoted(argument) +
             QStringLiteral(")");
    }
    // "--trace=" passes, since the "=" counts as a value given; ParseOptions refuses the empty
    // name itself.
    if (takesValue && equals < 0) {
      if (i + 1 == arguments.size()) {
        return typed + QString::fromUtf8(" braucht einen Wert");
      }
      ++i;  // its value, whatever it looks like
    }
  }
  return {};
}

}  // namespace lcdbench
