// SPDX-License-Identifier: GPL-3.0-or-later
// The icons of the buttons. The project's own drawings (ui/icons/*.svg) for
// the main window's two commands and for every OK/Ja and Abbrechen/Nein;
// the desktop theme, with Qt's standard icons behind it, for the rest.
#pragma once

#include <QIcon>

class QMessageBox;
class QStyle;

namespace lcdbench {

// The theme's `name`, else `fallback`.
QIcon ThemeIcon(const char* name, const QIcon& fallback);
// The theme's `name`, else its `alternative`, else `fallback`.
QIcon ThemeIcon(const char* name, const char* alternative, const QIcon& fallback);

// ui/icons/<name>.svg drawn at 16 and 32 pixels, for screens at 1x and 2x;
// the disabled state is greyed from them.
QIcon ProjectIcon(const char* name);

// "Display initialisieren": a red circular arrow around an exclamation mark.
QIcon InitialiseIcon();
// "Text übertragen": a hand writing on a sheet.
QIcon SendTextIcon();
// A green check mark for every OK and Ja.
QIcon OkButtonIcon(const QStyle& style);
// A red cross for every Abbrechen and Nein.
QIcon CancelButtonIcon(const QStyle& style);

// The check mark and the cross on the message box's OK/Ja and Abbrechen/Nein.
void SetButtonIcons(QMessageBox& box);

}  // namespace lcdbench
