// SPDX-License-Identifier: GPL-3.0-or-later
// How the program names the settings file in use, in the help and in the
// port warning: since the file may live beside the program or in the user's
// configuration folder, the user is told which.
#pragma once

#include <QString>
#include <filesystem>

#include "settings/Settings.h"
#include "ui/FailureReason.h"

namespace lcdbench {

inline QString SettingsFileLine(const std::filesystem::path& file) {
  return QString::fromUtf8("Einstellungsdatei: ") + QString::fromLocal8Bit(file.c_str());
}

// A save that failed: "nach <file> kann nicht geschrieben werden (reason)".
inline QString SettingsWriteErrorText(const SettingsWriteError& error) {
  return WithReason(QString::fromUtf8("nach ") + QString::fromLocal8Bit(error.File().c_str()) +
                        QString::fromUtf8(" kann nicht geschrieben werden"),
                    error.Reason());
}

}  // namespace lcdbench
