// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and a per-user settings file that could not be prepared
// at start.
#include "settings/FileAccess.h"
#include "settings/Settings.h"
#include "ui/MainWindow.h"
#include "ui/SettingsPreparationText.h"

namespace lcdbench {

void TForm1::SetSettingsPreparation(const SettingsChoice& choice,
                                    std::optional<SettingsPreparationProblem> problem) {
  settingsChoice_ = choice;
  preparation_ = std::move(problem);
  if (preparation_) {
    const QString warning = SettingsPreparationWarning(*preparation_, SettingsFile);
    settingsWarning_ =
        settingsWarning_.isEmpty() ? warning : settingsWarning_ + QStringLiteral("\n\n") + warning;
  }
}

void TForm1::PrepareAgain() {
  if (!preparation_) {
    return;
  }
  preparation_ = PrepareSettingsFile(settingsChoice_);
  if (!preparation_) {
    return;
  }
  // The reason of the folder or the copy is the save's; an unreadable
  // shipped file is no reason of the per-user file's own.
  using Step = SettingsPreparationProblem::Step;
  throw SettingsWriteError(SettingsFile, preparation_->What == Step::ReadSeed
                                             ? make_error_code(FileError::ShippedFileUnreadable)
                                             : preparation_->Reason);
}

}  // namespace lcdbench
