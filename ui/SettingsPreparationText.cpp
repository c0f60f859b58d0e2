// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsPreparationText.h"

#include "ui/FailureReason.h"

namespace lcdbench {

namespace {

// Turns a failed preparation step into German sentences: SettingsPreparationText picks a sentence
// by step and fills in the path and reason, and SettingsPreparationWarning puts that text before a
// second paragraph on what follows for the run. Both sentences are built in UTF-8, while paths are
// read in the local 8-bit encoding.
QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QString Shown(const std::filesystem::path& path) {
  return QString::fromLocal8Bit(path.c_str());
}

}  // namespace

QString SettingsPreparationText(const SettingsPreparationProblem& problem) {
  using Step = SettingsPreparationProblem::Step;
  QString what;
  switch (problem.What) {
    case Step::MakeFolder:
      what = Text("Der Ordner %1 für die Einstellungsdatei kann nicht angelegt werden");
      break;
    case Step::ReadSeed:
      what = Text("Die mitgelieferte Einstellungsdatei %1 kann nicht gelesen werden");
      break;
    case Step::WriteCopy:
      what = Text("Die Einstellungsdatei %1 kann nicht aus der mitgelieferten angelegt werden");
      break;
  }
  // The path fills %1 before the reason is joined on, so a "%1" inside the reason text is not
  // taken for a place marker.
  return WithReason(what.arg(Shown(problem.Where)), problem.Reason);
}

QString SettingsPreparationWarning(const SettingsPreparationProblem& problem,
                                   const std::filesystem::path& file) {
  using Step = SettingsPreparationProblem::Step;
  QString then;
  switch (problem.What) {
    case Step::MakeFolder:
      then = Text(
          "Das Testprogramm startet mit den Vorgaben. Beim Beenden versucht es den Ordner "
          "noch einmal anzulegen; gelingt das nicht, kann es die Einstellungen nicht speichern.");
      break;
    // Both steps end without a per-user copy, so they share one text; its %1 is the per-user file,
    // not problem.Where.
    case Step::ReadSeed:
    case Step::WriteCopy:
      then = Text(
                 "Das Testprogramm startet mit den Vorgaben, ohne die mitgelieferten "
                 "Displaytypen. Die eigene Einstellungsdatei %1 legt es erst an, wenn sie aus "
                 "der mitgelieferten entstehen kann; beim Beenden und beim nächsten Start "
                 "versucht es das wieder.")
                 .arg(Shown(file));
      break;
  }
  return SettingsPreparationText(problem) + Text(".\n\n") + then;
}

}  // namespace lcdbench
