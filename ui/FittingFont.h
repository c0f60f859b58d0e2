// SPDX-License-Identifier: GPL-3.0-or-later
// All windows have fixed pixel layouts; Linux has no MS Sans Serif, so each
// takes the first of one list of fonts at which every text fits.
#pragma once

#include <QFont>
#include <vector>

class QWidget;

namespace lcdbench {

// Sans-serif candidates, largest first, in pixels so that the layout does
// not grow with the screen's dots per inch.
std::vector<QFont> FormFontCandidates();

// Whether every text below `form` fits: buttons, check boxes and lists
// within their size (style margins, indicator, arrow and icon counted),
// edit fields' texts within their frame, and labels within their parent
// without running into a neighbour. Widgets hidden below `form` are left
// out: what is not shown is not cut off.
bool TextsFit(const QWidget& form);

// Sets the first candidate at which TextsFit holds (else the last) on
// `form` and returns it.
QFont ApplyFittingFont(QWidget& form, const std::vector<QFont>& candidates);

// ApplyFittingFont with FormFontCandidates.
QFont ApplyFormFont(QWidget& form);

}  // namespace lcdbench
