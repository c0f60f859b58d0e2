// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ModuleLayouts.h"

#include <algorithm>
#include <array>

#include "bus/Hd44780Instructions.h"
#include "display/ProfileChecks.h"

namespace lcdbench {
namespace {

// Fills a profile's address and controller tables from a geometry, and recognises a named layout
// by building its tables afresh and comparing them with the profile's. FillUsualTables is the
// base: ApplyModuleLayout and ChangeGeometryKeepingCells call it first and then overwrite the
// entries that differ. Applying and matching draw on the same list of named layouts.
constexpr std::uint8_t kSecondLineStart = hd44780::kSecondLineAddress;

constexpr std::array<ModuleLayoutInfo, 13> kNamedLayouts = {{
    {ModuleLayout::L8x1, "8x1", 8, 1, 1, false},
    {ModuleLayout::L8x2, "8x2", 8, 2, 1, true},
    {ModuleLayout::L16x1, "16x1", 16, 1, 1, true},
    {ModuleLayout::L16x2, "16x2", 16, 2, 1, true},
    {ModuleLayout::L16x4, "16x4", 16, 4, 1, true},
    {ModuleLayout::L20x1, "20x1", 20, 1, 1, false},
    {ModuleLayout::L20x2, "20x2", 20, 2, 1, true},
    {ModuleLayout::L20x4, "20x4", 20, 4, 1, true},
    {ModuleLayout::L24x2, "24x2", 24, 2, 1, true},
    {ModuleLayout::L40x1, "40x1", 40, 1, 1, false},
    {ModuleLayout::L40x2, "40x2", 40, 2, 1, true},
    {ModuleLayout::L40x4, "40x4", 40, 4, 2, true},
    {ModuleLayout::L27x4, "27x4", 27, 4, 2, true},
}};

// Returned by LayoutInfo for a layout that is not in the list; its zero geometry must not reach
// FillUsualTables, which would clear the tables.
constexpr ModuleLayoutInfo kCustom = {ModuleLayout::Custom, "eigene", 0, 0, 0, true};

}  // namespace

std::span<const ModuleLayoutInfo> NamedModuleLayouts() {
  return kNamedLayouts;
}

const ModuleLayoutInfo& LayoutInfo(ModuleLayout layout) {
  for (const ModuleLayoutInfo& info : kNamedLayouts) {
    if (info.Layout == layout) {
      return info;
    }
  }
  return kCustom;
}

void FillUsualTables(int columns, int rows, int controllers, DisplayProfile& profile) {
  profile.TxtResX = columns;
  profile.TxtResY = rows;
  // Cleared before the geometry is tested, so an empty geometry leaves zeroed tables and not the
  // old entries.
  profile.CharAdr.fill(0);
  profile.CharCtrl.fill(0);
  if (columns <= 0 || rows <= 0) {
    return;
  }
  // Rounded up: three rows on two controllers give two to the first and one to the second.
  const int firstControllerRows = controllers >= 2 ? (rows + 1) / 2 : rows;
  for (int row = 0; row < rows; ++row) {
    const bool second = row >= firstControllerRows;
    const int line = second ? row - firstControllerRows : row;
    const int lineStart = (line % 2 == 0 ? 0 : kSecondLineStart) + (line / 2) * columns;
    for (int column = 0; column < columns; ++column) {
      const int p = row * columns + column;
      // Positions rise steadily through both loops, so the first one past the tables ends the
      // whole fill.
      if (p >= kTablePositions) {
        return;
      }
      profile.CharCtrl[p] = second ? 1 : 0;
      profile.CharAdr[p] = static_cast<std::uint8_t>(lineStart + column);
    }
  }
}

void ChangeGeometryKeepingCells(int columns, int rows, int controllers, DisplayProfile& profile) {
  // The copy is needed because the fill overwrites the entries that are to be kept.
  const DisplayProfile before = profile;
  FillUsualTables(columns, rows, controllers, profile);
  const int keptRows = std::min(before.TxtResY, profile.TxtResY);
  const int keptColumns = std::min(before.TxtResX, profile.TxtResX);
  for (int row = 0; row < keptRows; ++row) {
    for (int column = 0; column < keptColumns; ++column) {
      // The same cell has another index once the width changes: going from 16 to 20 columns, row
      // 1, column 0 moves from 16 to 20.
      const int from = row * before.TxtResX + column;
      const int to = row * profile.TxtResX + column;
      if (from < kTablePositions && to < kTablePositions) {
        profile.CharAdr[to] = before.CharAdr[from];
        profile.CharCtrl[to] = before.CharCtrl[from];
      }
    }
  }
}

void ApplyModuleLayout(ModuleLayout layout, DisplayProfile& profile) {
  if (layout == ModuleLayout::Custom) {
    return;
  }
  const ModuleLayoutInfo& info = LayoutInfo(layout);
  FillUsualTables(info.Columns, info.Rows, info.Controllers, profile);
  if (layout == ModuleLayout::L16x1) {
    // One text row that the controller drives as two lines of eight.
    const int half = info.Columns / 2;
    // The usual fill ran straight on from 0x00; the right half is moved, so column 8 gets 0x40 and
    // column 15 gets 0x47.
    for (int column = half; column < info.Columns; ++column) {
      profile.CharAdr[column] = static_cast<std::uint8_t>(kSecondLineStart + column - half);
    }
  }
}

std::optional<ModuleLayout> MatchingModuleLayout(const DisplayProfile& profile) {
  const int used = UsedPositions(profile);
  for (const ModuleLayoutInfo& info : kNamedLayouts) {
    // Equal geometry also means that the used count taken from the profile holds for the
    // candidate.
    if (info.Columns != profile.TxtResX || info.Rows != profile.TxtResY) {
      continue;
    }
    DisplayProfile candidate;
    ApplyModuleLayout(info.Layout, candidate);
    // Entries past the used positions are not compared, so leftovers there do not prevent a match.
    if (std::equal(candidate.CharAdr.begin(), candidate.CharAdr.begin() + used,
                   profile.CharAdr.begin()) &&
        std::equal(candidate.CharCtrl.begin(), candidate.CharCtrl.begin() + used,
                   profile.CharCtrl.begin())) {
      return info.Layout;
    }
  }
  return std::nullopt;
}

}  // namespace lcdbench
