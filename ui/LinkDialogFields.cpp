// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkDialogFields.h"

#include <algorithm>
#include <utility>

#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"

namespace lcdbench {
namespace {

// Strips spaces and tabs from both ends by searching forward and backward for the first non-blank;
// " 5 " gives "5", inner blanks stay.
std::string Trimmed(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // In text of blanks only, the forward search ends at the end and the backward one at the
  // beginning, so the range is reversed; the comparison turns that, and empty text, into an empty
  // string.
  return first < last ? std::string(first, last) : std::string();
}

// The first word: a list entry reads "/dev/i2c-1 (...)" or "0x27 (...)".
std::string FirstWord(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  // Without a space, find gives npos and substr keeps the whole text, so a typed entry passes
  // through uncut.
  return trimmed.substr(0, trimmed.find(' '));
}

// Leaves Settings empty, which is how the caller tells a refusal from a success.
LinkFieldsRead Refused(LinkField field, LinkFieldProblem::Kind what, std::string typed = {}) {
  LinkFieldsRead read;
  read.Problem.Field = field;
  read.Problem.What = what;
  read.Problem.Typed = std::move(typed);
  return read;
}

// Gives nullopt both for text that is no number and for one above kMaxGpioLine, so callers report
// the two alike. The limit is checked before the value is narrowed to int.
std::optional<int> Line(const std::string& text) {
  const std::optional<long> line = ParseLinkNumber(text);
  if (!line || *line > kMaxGpioLine) {
    return std::nullopt;
  }
  return static_cast<int>(*line);
}

}  // namespace

// Tries each of the eight pins as the second E and keeps those Valid() accepts. ReadI2cFields
// refuses by the same test.
std::vector<int> FreeExpanderPins(const Pcf8574PinMap& map) {
  std::vector<int> free;
  Pcf8574Wiring wiring;
  wiring.Map = map;
  for (int pin = 0; pin < 8; ++pin) {
    wiring.SecondEnable = pin;
    if (wiring.Valid()) {
      free.push_back(pin);
    }
  }
  return free;
}

// Checks bus, address and wiring in that order and returns at the first problem, so one call
// reports one field. Settings are handed out only when all checks pass.
LinkFieldsRead ReadI2cFields(const I2cFields& fields) {
  using Kind = LinkFieldProblem::Kind;
  LinkSettings settings;
  settings.Kind = LinkKind::I2c;
  I2cLinkSettings& i2c = settings.I2c;
  i2c.Adapter = FirstWord(fields.Bus);
  if (i2c.Adapter.empty()) {
    return Refused(LinkField::Bus, Kind::Missing);
  }
  const std::string address = FirstWord(fields.Address);
  if (address.empty()) {
    return Refused(LinkField::Address, Kind::Missing);
  }
  const std::optional<long> number = ParseLinkNumber(address);
  if (!number) {
    return Refused(LinkField::Address, Kind::NotANumber, address);
  }
  if (!IsPcf8574Address(static_cast<int>(*number))) {
    return Refused(LinkField::Address, Kind::NotAnExpanderAddress, address);
  }
  i2c.Address = static_cast<std::uint16_t>(*number);
  i2c.Wiring = fields.Wiring;
  if (!i2c.Wiring.Valid()) {
    LinkFieldsRead read = Refused(LinkField::SecondEnable, Kind::PinNotFree);
    // Here Line carries the refused expander pin, not a GPIO line.
    read.Problem.Line = i2c.Wiring.SecondEnable;
    read.Problem.FreePins = FreeExpanderPins(i2c.Wiring.Map);
    return read;
  }
  i2c.ReadBack = fields.ReadBack;
  LinkFieldsRead read;
  read.Settings = settings;
  return read;
}

// Works on a local copy of the settings, so a refusal at any step hands out nothing half-filled.
// The single lines are claimed before the data lines, so a clash between them is reported on the
// data lines.
LinkFieldsRead ReadGpioFields(const GpioFields& fields) {
  using Kind = LinkFieldProblem::Kind;
  LinkSettings settings;
  settings.Kind = LinkKind::Gpio;
  GpioLinkSettings& gpio = settings.Gpio;
  gpio.Chip = Trimmed(fields.Chip);
  if (gpio.Chip.empty()) {
    return Refused(LinkField::Chip, Kind::Missing);
  }
  if (gpio.Chip.find(':') != std::string::npos) {
    return Refused(LinkField::Chip, Kind::ChipName, gpio.Chip);
  }
  // Every line with the field that takes it, to name both when one is taken
  // twice.
  std::vector<std::pair<int, LinkField>> taken;
  // Claims a line for a field, or returns the refusal naming the earlier owner. Nothing is claimed
  // when it refuses.
  const auto take = [&taken](int line, LinkField field) -> std::optional<LinkFieldsRead> {
    for (const auto& [other, owner] : taken) {
      if (other == line) {
        LinkFieldsRead read = Refused(field, Kind::LineTwice);
        read.Problem.Line = line;
        read.Problem.TakenBy = owner;
        return read;
      }
    }
    taken.emplace_back(line, field);
    return std::nullopt;
  };
  // The table order decides which problem is reported first. Its line members are references into
  // gpio, so assigning to one in the loop fills the settings directly.
  const struct {
    const std::string& typed;
    LinkField field;
    int& line;
    bool optional;
  } lines[] = {{fields.Rs, LinkField::Rs, gpio.Rs, false},
               {fields.Enable, LinkField::Enable, gpio.E, false},
               {fields.SecondEnable, LinkField::SecondEnableLine, gpio.SecondEnable, true},
               {fields.ReadWrite, LinkField::ReadWrite, gpio.Rw, true}};
  for (const auto& field : lines) {
    const std::string typed = Trimmed(field.typed);
    if (typed.empty()) {
      if (!field.optional) {
        return Refused(field.field, Kind::Missing);
      }
      // An unwired optional line is not claimed, so leaving both of them empty is no clash.
      field.line = kNoPin;
      continue;
    }
    const std::optional<int> line = Line(typed);
    if (!line) {
      return Refused(field.field, Kind::NotALine, typed);
    }
    field.line = *line;
    if (std::optional<LinkFieldsRead> twice = take(*line, field.field)) {
      return *twice;
    }
  }

  const std::string data = Trimmed(fields.Data);
  if (data.empty()) {
    return Refused(LinkField::DataLines, Kind::Missing);
  }
  // Item by item, to name the one that is no line. Blanks may stand beside
  // a comma, but do not part two lines: "1 2 3 4" is not line 1234.
  std::vector<int> list;
  // The bound is <= so that a trailing comma still yields an item: "1,2," has size 4, start
  // reaches 4, and the empty item is refused. After the last real item start is size + 1, which
  // ends the loop.
  for (std::size_t start = 0; start <= data.size();) {
    const std::size_t comma = std::min(data.find(',', start), data.size());
    const std::string item = Trimmed(data.substr(start, comma - start));
    if (item.empty() || item.find_first_of(" \t") != std::string::npos) {
      return Refused(LinkField::DataLines, Kind::NotLines, data);
    }
    const std::optional<int> line = Line(item);
    if (!line) {
      return Refused(LinkField::DataLines, Kind::NotALine, item);
    }
    list.push_back(*line);
    start = comma + 1;
  }
  // Counted before looking for duplicates: "1,1,2" is refused for having three lines, not for the
  // repeated 1.
  if (list.size() != 4 && list.size() != 8) {
    LinkFieldsRead read = Refused(LinkField::DataLines, Kind::DataLineCount, data);
    read.Problem.Line = static_cast<int>(list.size());
    return read;
  }
  // Shares the claims of the single lines: with RS on 7, "4,5,6,7" is refused at 7 with TakenBy
  // Rs, while "4,5,6,4" is refused at the second 4 with TakenBy DataLines.
  for (int line : list) {
    if (std::optional<LinkFieldsRead> twice = take(line, LinkField::DataLines)) {
      return *twice;
    }
  }
  gpio.Data = std::move(list);
  gpio.ReadBack = fields.ReadBack;
  LinkFieldsRead read;
  read.Settings = settings;
  return read;
}

}  // namespace lcdbench
