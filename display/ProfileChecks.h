// Checks of a profile before it is saved: whether its geometry fits the
// tables, and which positions name an address that their controller does not
// have in the mode DispInit sets.
#pragma once

#include <cstdint>
#include <vector>

#include "display/DisplayProfile.h"

namespace lcdbench {

// The N bit of the function-set instruction: two display lines.
inline constexpr std::uint8_t kFunctionSetTwoLines = 0x08;

// The display-data addresses of the controller's DDRAM map: one-line mode
// 0x00-0x4F, two-line mode 0x00-0x27 and 0x40-0x67.
bool IsDefinedDdramAddress(std::uint8_t address, bool twoLines);

// The positions a profile uses: TxtResX x TxtResY, at most the tables.
int UsedPositions(const DisplayProfile& profile);

// At least one column and one row, and no more positions than the tables
// hold.
bool GeometryFitsTables(std::int64_t columns, std::int64_t rows);

// The used positions (below TxtResX x TxtResY) whose CharAdr lies outside
// the map of the mode DispInit sets, in position order. A position of no
// controller (neither 0 nor 1) is never written and so never listed.
std::vector<int> PositionsOutsideAddressMap(const DisplayProfile& profile);

}  // namespace lcdbench
