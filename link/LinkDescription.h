// SPDX-License-Identifier: GPL-3.0-or-later
// What the link in use is, as a value: its kind, what the bytes go through
// (backend, device, address), its width, whether it reads the controllers
// back and why not, where it puts each signal of the module, and whether it
// reaches its device. Every word about the link (status line, warnings,
// advice, the self-test report) is made from this in ui/.
#pragma once

#include <cstdint>
#include <optional>

#include "bus/AccessFailure.h"
#include "bus/LinkSettings.h"
#include "bus/ModulePins.h"

namespace lcdbench {

// Where the user switches reading back on and off for this link.
enum class ReadBackSwitch {
  PortBidirectional,  // "Bidirektional" in the port dialog
  LinkReadBack,       // "Busy-Flag lesen (R/W)" in the link dialog
};

struct LinkDescription {
  LinkKind Kind = LinkKind::ParallelPort;
  // What the bytes go through: the backend, its device file, the I2C
  // address; AccessBackend::Simulated for the simulated module.
  AccessPoint Access;
  // The parallel port's base address; 0 on other links.
  std::uint16_t PortBase = 0;
  bool Simulated = false;
  int DataLines = 8;            // 8, or 4 (D4-D7, each byte as two nibbles)
  bool ReadWriteWired = true;   // R/W reaches the module
  bool ReadBackChosen = false;  // the setting is on
  ReadBackSwitch ReadBackSetting = ReadBackSwitch::PortBidirectional;
  // The wait before a byte without the busy flag: a fixed number of
  // milliseconds, or 0 for the datasheet's execution time of the byte.
  int FixedWaitMs = 0;
  // All of it: chosen, wired and the device reached.
  bool CanReadBack = false;
  // Whether it reaches its device, and why not, as far as it is known.
  bool Started = false;
  std::optional<AccessFailure> Failure;
  LinkPins Pins;

  bool Reaches() const { return Started; }
};

}  // namespace lcdbench
