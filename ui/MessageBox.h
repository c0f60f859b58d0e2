// Message boxes of the program: the application title and German buttons.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace lcdbench {

inline constexpr const char* kApplicationTitle =
    "Testprogramm für Industriestandard-Text-LC-Displays";

QString ApplicationTitle();

// Shows a modal box with the application title; the buttons say "OK", "Ja",
// "Nein" or "Abbrechen". Returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons);

}  // namespace lcdbench
