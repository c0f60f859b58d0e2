// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the file dialog's "Speichern", a line edit's context menu)
// in German, as the rest of the program: the translations Qt ships.
#pragma once

#include <QTranslator>

namespace lcdbench {

// Loads Qt's German translations into `translator` and installs it for the
// running application. False (and nothing installed) where they are not
// there; Qt then speaks English in its own dialogs.
bool InstallQtTranslations(QTranslator& translator);

}  // namespace lcdbench
