// SPDX-License-Identifier: GPL-3.0-or-later
// The link dialog's fields as typed, read into link settings, or the first
// field that does not fit and why: so that the dialog can mark that field
// and say what is allowed there. No widgets here; the words are in
// ui/LinkFieldText.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"

namespace lcdbench {

// The fields, in the dialog's order.
enum class LinkField {
  Bus,
  Address,
  SecondEnable,  // the expander pin of the second E
  Chip,
  Rs,
  Enable,
  SecondEnableLine,
  ReadWrite,
  DataLines,
};

struct LinkFieldProblem {
  enum class Kind {
    Missing,               // a field that must be filled is empty
    NotANumber,            // the address is no number
    NotAnExpanderAddress,  // a number, but no PCF8574's
    ChipName,              // a chip name with a colon
    NotALine,              // no line number, or out of range
    NotLines,              // the data lines are not numbers separated by commas
    DataLineCount,         // neither four nor eight data lines
    LineTwice,             // a line already taken by another field (or twice in the data lines)
    PinNotFree,            // the second E on a pin the map uses
  };
  LinkField Field = LinkField::Bus;
  Kind What = Kind::Missing;
  std::string Typed;  // the field's text, or the part that does not fit
  int Line = 0;       // LineTwice: the line; DataLineCount: how many
  // LineTwice: the field that has the line already (Field itself when the
  // data lines hold it twice).
  LinkField TakenBy = LinkField::DataLines;
  std::vector<int> FreePins;  // PinNotFree: the pins the map leaves free
};

struct I2cFields {
  std::string Bus;
  std::string Address;
  Pcf8574Wiring Wiring;
  bool ReadBack = true;
};

struct GpioFields {
  std::string Chip;
  std::string Rs, Enable, SecondEnable, ReadWrite;  // empty for the optional ones: not wired
  std::string Data;
  bool ReadBack = true;
};

struct LinkFieldsRead {
  std::optional<LinkSettings> Settings;
  LinkFieldProblem Problem;  // when there are no settings
};

LinkFieldsRead ReadI2cFields(const I2cFields& fields);
LinkFieldsRead ReadGpioFields(const GpioFields& fields);

// The expander pins the map leaves free for a second E, in order.
std::vector<int> FreeExpanderPins(const Pcf8574PinMap& map);

}  // namespace lcdbench
