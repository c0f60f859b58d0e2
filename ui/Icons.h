// The icons of the buttons: the desktop theme's first, Qt's standard icons
// where the theme has none; nothing is drawn here.
#pragma once

#include <QIcon>

class QStyle;

namespace lcdbench {

// The theme's `name`, else `fallback`.
QIcon ThemeIcon(const char* name, const QIcon& fallback);
// The theme's `name`, else its `alternative`, else `fallback`.
QIcon ThemeIcon(const char* name, const char* alternative, const QIcon& fallback);

// A green check mark for the OK buttons of both dialogs.
QIcon OkButtonIcon(const QStyle& style);
// A red cross for their Cancel buttons.
QIcon CancelButtonIcon(const QStyle& style);

}  // namespace lcdbench
