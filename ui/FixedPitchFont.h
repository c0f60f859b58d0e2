// SPDX-License-Identifier: GPL-3.0-or-later
// A font whose characters all have the same width, chosen by what it is on
// this machine rather than by what fontconfig calls it: a monospace family
// with a few wide glyphs (Noto Sans Mono) is not marked as one, and a family
// asked for by name may resolve to a proportional substitute.
#pragma once

#include <QFont>
#include <vector>

namespace lcdbench {

// The system's fixed font first, then known monospace families.
std::vector<QFont> FixedPitchCandidates();

// Whether narrow and wide characters of the memo's character set (i, l, the
// full stop, M, W, the umlauts) have the same advance in `font` as it
// resolves here.
bool MeasuresFixedPitch(const QFont& font);

// The first of `candidates` that measures fixed pitch, at the size of
// `size` (pixels or points, as that font has it); the first candidate when
// none does.
QFont ChooseFixedPitchFont(const std::vector<QFont>& candidates, const QFont& size);

}  // namespace lcdbench
