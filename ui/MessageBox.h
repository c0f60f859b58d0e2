// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes of the program: the application title and German buttons.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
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

// How the main window shows a message: ShowMessageBox in the program, a
// recorder in tests.
using MessageFunction = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons)>;

// Shows that box modally and returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons);

}  // namespace lcdbench
