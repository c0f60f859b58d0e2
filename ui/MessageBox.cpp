// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageBox.h"

#include <QAbstractButton>

#include "ui/Icons.h"

namespace lcdbench {

// Builds message boxes with the program's title, German captions and a cautious default, and runs
// them modally. ShowMessageBox leaves the whole setup to MakeMessageBox, so a box can also be
// built and looked at without being shown.
QString ApplicationTitle() {
  return QString::fromUtf8(kApplicationTitle);
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
  auto box = std::make_unique<QMessageBox>(icon, ApplicationTitle(), text, buttons, parent);
  // Qt's own button texts are English unless a translation is installed.
  const struct {
    QMessageBox::StandardButton button;
    const char* text;
  } germanTexts[] = {{QMessageBox::Ok, "OK"},
                     {QMessageBox::Yes, "&Ja"},
                     {QMessageBox::No, "&Nein"},
                     {QMessageBox::Cancel, "Abbrechen"}};
  for (const auto& german : germanTexts) {
    // button() returns null for a button the box was not given, so the table may list more buttons
    // than a box has.
    if (QAbstractButton* button = box->button(german.button)) {
      button->setText(QString::fromUtf8(german.text));
    }
  }
  SetButtonIcons(*box);
  // A question whose "Nein" keeps everything as it is offers that first.
  if (buttons.testFlag(QMessageBox::No)) {
    box->setDefaultButton(QMessageBox::No);
  }
  return box;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, text, buttons);
  // With standard buttons, exec() returns the value of the one pressed, so the cast loses nothing.
  // Closing a box that has only "OK" counts as "OK".
  return static_cast<QMessageBox::StandardButton>(box->exec());
}

}  // namespace lcdbench
