// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a profile before it is saved: whether its geometry fits the
// tables, and which positions name an address that their controller does not
// have in the mode DispInit sets.
#pragma once

#include <cstdint>
#include <vector>

#include "display/DisplayProfile.h"

namespace lcdbench {

// Whether `address` is in the controller's DDRAM map of that mode
// (hd44780's address maps).
bool IsDefinedDdramAddress(std::uint8_t address, bool twoLines);

// The positions a profile uses: TxtResX x TxtResY, at most the tables.
int UsedPositions(const DisplayProfile& profile);

// Whether any used position is on the second controller (CharCtrl 1); a
// profile without one is a one-controller module, and is worded so.
bool UsesSecondController(const DisplayProfile& profile);

// At least one column and one row, and no more positions than the tables
// hold.
bool GeometryFitsTables(std::int64_t columns, std::int64_t rows);

// The used positions (below TxtResX x TxtResY) whose CharAdr lies outside
// the map of the mode DispInit sets, in position order. A position of no
// controller (neither 0 nor 1) is never written and so never listed.
std::vector<int> PositionsOutsideAddressMap(const DisplayProfile& profile);

}  // namespace lcdbench
