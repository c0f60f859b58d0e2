// Message boxes of the program: the application title and German buttons.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace lcdbench {

inline constexpr const char* kApplicationTitle =
    "Testprogramm für Industriestandard-Text-LC-Displays";

QString ApplicationTitle();

// A box with the application title and German button texts; "Nein", when
// offered, is the default.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons);

// Shows that box modally and returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons);

}  // namespace lcdbench
