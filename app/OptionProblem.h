// SPDX-License-Identifier: GPL-3.0-or-later
// Why a command line that Qt's parser refused is wrong, in German and named
// as the user typed it: an unknown option, a value given to an option that
// takes none, a value missing after the last option.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

namespace lcdbench {

// The first problem of `arguments` (program first) against the options the
// parser knows; empty when none of these is found.
QString FirstOptionProblem(const QStringList& arguments, const QList<QCommandLineOption>& options);

}  // namespace lcdbench
