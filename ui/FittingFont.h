// The main window's controls have fixed pixel sizes; Linux has no
// MS Sans Serif, so the font is the first candidate at which every text fits.
#pragma once

#include <QFont>
#include <vector>

class QWidget;

namespace lcdbench {

// Sans-serif candidates, largest first.
std::vector<QFont> FormFontCandidates();

// Whether every label, button and check box below `form` shows its whole
// text within its size and within its parent.
bool TextsFit(const QWidget& form);

// Sets the first candidate at which TextsFit holds (else the last) on
// `form` and returns it.
QFont ApplyFittingFont(QWidget& form, const std::vector<QFont>& candidates);

}  // namespace lcdbench
