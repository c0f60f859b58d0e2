// SPDX-License-Identifier: GPL-3.0-or-later
// Entries of a menu that only tell something: shown, never chosen.
#pragma once

class QMenu;

namespace lcdbench {

// "Displaytyp" with no profiles in the settings file: one disabled entry
// that says how to add one, instead of an empty list.
void AddNoDisplayTypesHint(QMenu& menu);

}  // namespace lcdbench
