// SPDX-License-Identifier: GPL-3.0-or-later
// Faults on the module's data lines and the levels they leave there: a line
// stuck at 0 or 1, and lines shorted together. Shorted lines form one net,
// whatever the order they are named in: it reads low when any of its lines
// is driven low (wired-AND), and a stuck line in it holds the whole net (at
// 1 before at 0). The simulated module makes its faults with this model;
// the self-test explains what it found with the same one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lcdbench {

// Pairs of data lines (0-7) joined by a short.
using LineShorts = std::vector<std::pair<int, int>>;

// The nets the shorts join, each a mask of two or more lines, ordered by
// their lowest line.
std::vector<std::uint8_t> ShortedNets(const LineShorts& shorts);

// The levels on D7-D0 when `driven` is put on them.
std::uint8_t DataLinesAtPins(std::uint8_t driven, std::uint8_t stuckLow, std::uint8_t stuckHigh,
                             const LineShorts& shorts);

}  // namespace lcdbench
