// SPDX-License-Identifier: GPL-3.0-or-later
// The layouts that most modules follow: which controller and which
// display-data address every text position has, so that a profile needs no
// hand-written tables. The line start addresses are those of the HD44780
// datasheet's DDRAM maps.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "display/DisplayProfile.h"

namespace lcdbench {

enum class ModuleLayout {
  L8x1,
  L8x2,
  L16x1,  // one text row on two controller lines: 8 at 0x00, 8 at 0x40
  L16x2,
  L16x4,  // 0x00, 0x40, 0x10, 0x50
  L20x1,
  L20x2,
  L20x4,  // 0x00, 0x40, 0x14, 0x54
  L24x2,
  L40x1,
  L40x2,
  L40x4,   // two controllers, two lines each
  L27x4,   // the built-in module: two controllers, two lines each
  Custom,  // "eigene": the tables as the user gives them
};

struct ModuleLayoutInfo {
  ModuleLayout Layout;
  std::string_view Name;  // "16x2"
  int Columns;
  int Rows;
  int Controllers;
  // Whether the controllers run in two-line mode (the N bit of DispInit).
  bool TwoLines;
};

// Every named layout, in the order a list offers them; Custom is not among
// them.
std::span<const ModuleLayoutInfo> NamedModuleLayouts();
const ModuleLayoutInfo& LayoutInfo(ModuleLayout layout);

// The usual tables for a geometry: the rows shared out among the
// controllers (the first half on controller 0), and on each controller its
// lines at 0x00 and 0x40, then further pairs continuing after the columns of
// the first pair (0x00 + columns, 0x40 + columns), as 16x4 and 20x4 modules
// do. Positions beyond columns x rows (or 160) are controller 0, address 0.
void FillUsualTables(int columns, int rows, int controllers, DisplayProfile& profile);

// Another geometry for tables of one's own: new positions get the usual
// tables, every position that stays (same row and column) keeps its entry.
void ChangeGeometryKeepingCells(int columns, int rows, int controllers, DisplayProfile& profile);

// Sets TxtResX, TxtResY, CharAdr and CharCtrl of `profile` to a named layout
// (every table entry); Custom changes nothing.
void ApplyModuleLayout(ModuleLayout layout, DisplayProfile& profile);

// The named layout whose geometry and used table entries the profile has.
std::optional<ModuleLayout> MatchingModuleLayout(const DisplayProfile& profile);

}  // namespace lcdbench
