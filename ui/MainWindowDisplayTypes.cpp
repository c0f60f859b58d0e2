// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's display-type commands: a new profile, the current one
// edited, the current one deleted. Each writes the settings file at once and
// rebuilds the menu from it.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "display/TestPatterns.h"
#include "settings/DisplayTypeName.h"
#include "settings/DisplayTypeSection.h"
#include "settings/Settings.h"
#include "ui/DisplayTypeForm.h"
#include "ui/FailureReason.h"
#include "ui/MainWindow.h"
#include "ui/MemoText.h"
#include "ui/SettingsFileText.h"
#include "ui/SimulatedDisplayWindow.h"

namespace lcdbench {
namespace {

// Outside every index of DisplayTypes: ShowProfile checks none of these.
constexpr int kNoDisplayType = -1;

}  // namespace

void TForm1::AddDisplayTypeCommands() {
  Displaytyp1->addSeparator()->setData(kNoDisplayType);
  const auto add = [this](const char* caption, const char* name, void (TForm1::*handler)()) {
    QAction* item = Displaytyp1->addAction(QString::fromUtf8(caption));
    item->setObjectName(QLatin1String(name));
    item->setData(kNoDisplayType);
    connect(item, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return item;
  };
  // Access keys free in this menu: the display types have none, the link
  // and the check commands have V and P.
  NeuerDisplaytyp1 =
      add("&Neuer Displaytyp...", "NeuerDisplaytyp1", &TForm1::NeuerDisplaytyp1Click);
  DisplaytypBearbeiten1 = add("Displaytyp &bearbeiten...", "DisplaytypBearbeiten1",
                              &TForm1::DisplaytypBearbeiten1Click);
  DisplaytypLoeschen1 =
      add("Displaytyp &löschen...", "DisplaytypLoeschen1", &TForm1::DisplaytypLoeschen1Click);
}

void TForm1::NeuerDisplaytyp1Click() {
  EditDisplayType(NewDisplayTypeProfile(), true);
}

void TForm1::DisplaytypBearbeiten1Click() {
  EditDisplayType(Profile, false);
}

void TForm1::EditDisplayType(const DisplayProfile& start, bool isNew) {
  TDisplayTypeForm form(this);
  form.ShowMessage = ShowMessage;
  form.ShowOnDisplay = [this](const DisplayProfile& edited) { ShowPositionsPattern(edited); };
  // The names as the file has them now, read as the save finds them: one
  // added by hand since the start, or one stored decomposed, must not be
  // overwritten by a new type of that name.
  form.Fill(start, ListDisplayTypes(SettingsFile, &Utf8ToComposedCp1252), isNew);
  // A save that fails leaves the file as it was and the dialog with the
  // user's edits, to try again or to cancel.
  while (RunDisplayTypeForm(form)) {
    const DisplayProfile edited = form.Result();
    try {
      PrepareAgain();
      SaveDisplayType(SettingsFile, edited, isNew ? std::string() : start.DisplayType,
                      &Utf8ToComposedCp1252);
    } catch (const SettingsWriteError& error) {
      ShowMessage(QMessageBox::Critical, SettingsWriteErrorText(error), QMessageBox::Ok);
      continue;
    }
    MakeCurrentDisplayType(edited.DisplayType);
    return;
  }
  // The glass may show the edited tables: back to the profile in use.
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->SetProfile(Profile);
  }
}

void TForm1::DisplaytypLoeschen1Click() {
  const std::string name = Profile.DisplayType;
  const QString shown = FromCp1252(name);
  const bool listed =
      std::any_of(DisplayTypes.begin(), DisplayTypes.end(),
                  [&name](const std::string& type) { return SameDisplayTypeName(type, name); });
  if (!listed) {
    ShowMessage(QMessageBox::Information,
                QString::fromUtf8("Der Displaytyp „%1“ steht nicht in der Einstellungsdatei; "
                                  "es gibt nichts zu löschen.")
                    .arg(shown),
                QMessageBox::Ok);
    return;
  }
  const auto answer = ShowMessage(
      QMessageBox::Question,
      QString::fromUtf8("Den Displaytyp „%1“ aus der Einstellungsdatei löschen?").arg(shown),
      QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) {
    return;
  }
  try {
    DeleteDisplayType(SettingsFile, name, &Utf8ToComposedCp1252);
  } catch (const SettingsWriteError& error) {
    ShowMessage(QMessageBox::Critical, SettingsWriteErrorText(error), QMessageBox::Ok);
    return;
  }
  // The type in use is gone: the built-in one takes its place, as when the
  // file names none.
  MakeCurrentDisplayType(kBuiltInDisplayType);
}

void TForm1::ShowPositionsPattern(const DisplayProfile& edited) {
  // The glass maps the positions through the tables being edited, as the
  // bytes go out.
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->SetProfile(edited);
  }
  RunCommand([&edited](const DisplayContext& context) {
    const DisplayContext withEdited{context.Link, edited, context.Choices, context.UserChars};
    InitialiseDisplay(withEdited);
    ShowTestPattern(withEdited, TestPattern::Positions);
  });
}

void TForm1::MakeCurrentDisplayType(const std::string& name) {
  DisplayTypes = ListDisplayTypes(SettingsFile, &Utf8ToComposedCp1252);
  BuildDisplayTypeMenu();
  Profile = LoadDisplayType(SettingsFile, name, &Utf8ToComposedCp1252);
  ShowProfile();
}

}  // namespace lcdbench
