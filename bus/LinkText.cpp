// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/LinkText.h"

#include <charconv>

#include "bus/HexText.h"
#include "bus/i2c/Pcf8574Lines.h"

namespace lcdbench {
namespace {

// Turns the text of a link into settings and back. ParseLinkText splits at the colons, reads the
// fixed fields, passes the rest one by one to ApplyLinkOption and ends with LinkSettingsProblem;
// it returns settings only when all of that succeeds, otherwise the first error. The option
// helpers change the given settings in place and judge one option at a time, so a line used twice
// comes out only in the last check. FormatLinkText writes the same syntax from settings. Split
// keeps empty pieces and gives at least one, even for empty text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// The match is exact, case included. Any other word gives no value, which callers must keep apart
// from a value of false.
std::optional<bool> ParseSwitch(std::string_view text, std::string_view on, std::string_view off) {
  if (text == on) {
    return true;
  }
  if (text == off) {
    return false;
  }
  return std::nullopt;
}

// An expander pin: 0-7 or P0-P7, or "none".
std::optional<int> ParseExpanderPin(std::string_view text) {
  if (text == "none") {
    return kNoPin;
  }
  if (!text.empty() && (text[0] == 'P' || text[0] == 'p')) {
    text.remove_prefix(1);
  }
  // ParseLinkNumber gives no negative numbers, so the upper bound is enough: "P3" becomes 3 and
  // "8" is refused.
  const std::optional<long> pin = ParseLinkNumber(text);
  if (!pin || *pin > 7) {
    return std::nullopt;
  }
  return static_cast<int>(*pin);
}

std::optional<int> ParseLine(std::string_view text) {
  const std::optional<long> line = ParseLinkNumber(text);
  if (!line || *line > kMaxGpioLine) {
    return std::nullopt;
  }
  return static_cast<int>(*line);
}

struct Option {
  std::string_view Key;
  std::string_view Value;
};

// Cuts at the first '='. Without one the whole text is the key and the value is empty. Both views
// point into the caller's text.
Option SplitOption(std::string_view option) {
  const std::size_t equals = option.find('=');
  return {option.substr(0, equals),
          equals == std::string_view::npos ? std::string_view() : option.substr(equals + 1)};
}

// Options "key=value" after the fixed fields; false with `error` set on the
// first that does not fit.
bool ApplyI2cOption(std::string_view option, I2cLinkSettings& settings, LinkError& error) {
  const auto [key, value] = SplitOption(option);
  if (key == "map") {
    const Pcf8574PinMap* map = FindPcf8574PinMap(value);
    if (map == nullptr) {
      error = {LinkProblem::UnknownPinMap, std::string(value)};
      return false;
    }
    settings.Wiring.Map = *map;
    return true;
  }
  if (key == "e2") {
    const std::optional<int> pin = ParseExpanderPin(value);
    if (!pin) {
      error = {LinkProblem::ExpanderPinOutOfRange, std::string(value)};
      return false;
    }
    settings.Wiring.SecondEnable = *pin;
    return true;
  }
  // The conditions below ask whether the word was recognised, not whether it means true, so
  // "backlight=off" enters its branch as well. An unrecognised word falls through to UnknownOption
  // with the whole option as text.
  std::optional<bool> flag;
  if (key == "backlight" && (flag = ParseSwitch(value, "on", "off"))) {
    settings.Wiring.BacklightOn = *flag;
    return true;
  }
  if (key == "polarity" && (flag = ParseSwitch(value, "low", "high"))) {
    settings.Wiring.BacklightActiveLow = *flag;
    return true;
  }
  if (key == "readback" && (flag = ParseSwitch(value, "on", "off"))) {
    settings.ReadBack = *flag;
    return true;
  }
  error = {LinkProblem::UnknownOption, std::string(option)};
  return false;
}

bool ApplyGpioOption(std::string_view option, GpioLinkSettings& settings, LinkError& error) {
  const auto [key, value] = SplitOption(option);
  if (key == "d") {
    std::optional<std::vector<int>> lines = ParseLineList(value);
    if (!lines) {
      error = {LinkProblem::DataLineNotANumber, std::string(value)};
      return false;
    }
    // GpioProblem counts the lines too; counting here lets the error carry the list as typed, and
    // leaves Data untouched on failure.
    if (lines->size() != 4 && lines->size() != 8) {
      error = {LinkProblem::DataLineCount, std::string(value)};
      return false;
    }
    settings.Data = std::move(*lines);
    return true;
  }
  if (key == "readback") {
    if (const std::optional<bool> flag = ParseSwitch(value, "on", "off")) {
      settings.ReadBack = *flag;
      return true;
    }
  }
  // The key picks the field to write. An unknown key gives null, and so does a readback whose
  // value was not recognised; both end in UnknownOption.
  int* target = key == "rs"   ? &settings.Rs
                : key == "e"  ? &settings.E
                : key == "e2" ? &settings.SecondEnable
                : key == "rw" ? &settings.Rw
                              : nullptr;
  if (target != nullptr) {
    // Only the second enable and R/W may stay unwired; "rs=none" goes on to ParseLine, which
    // refuses it.
    const bool optional = target == &settings.SecondEnable || target == &settings.Rw;
    if (optional && value == "none") {
      *target = kNoPin;
      return true;
    }
    if (const std::optional<int> line = ParseLine(value)) {
      *target = *line;
      return true;
    }
  }
  error = {LinkProblem::UnknownOption, std::string(option)};
  return false;
}

}  // namespace

// Takes the whole text or nothing. "0x27" loses its prefix, which from_chars does not accept, and
// gives 39; a bare "0x" stays decimal and fails at the 'x'.
std::optional<long> ParseLinkNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // No sign, nothing after the digits, and few enough of them.
  unsigned long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // The length is counted after the prefix is gone, so the largest value is 0xFFFFFF (16777215),
  // which fits even a 32-bit long.
  if (text.empty() || text.size() > 6 || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return static_cast<long>(value);
}

// An empty item is not a number, so "", "2,,3" and "2,3," give no list. The order is kept; neither
// the count nor duplicates are judged here.
std::optional<std::vector<int>> ParseLineList(std::string_view text) {
  std::vector<int> lines;
  for (std::string_view item : Split(text, ',')) {
    const std::optional<int> line = ParseLine(item);
    if (!line) {
      return std::nullopt;
    }
    lines.push_back(*line);
  }
  return lines;
}

std::string FormatLineList(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(lines[i]);
  }
  return text;
}

LinkParse ParseLinkText(std::string_view text) {
  LinkParse result;
  // The fields are views into `text`. "i2c:/dev/i2c-1:0x27:e2=P3" gives four of them, and
  // `options` becomes 3, the index of the first field after the fixed ones.
  const std::vector<std::string_view> fields = Split(text, ':');
  std::size_t options = 0;
  LinkSettings settings;
  // A bare "sim" has no second field to read, so it ends below as an UnknownKind.
  if (fields[0] == "sim" && fields.size() >= 2) {
    if (fields[1] == "i2c") {
      settings = SimulatedI2cLink();
      options = 2;
    } else if ((fields[1] == "gpio4" || fields[1] == "gpio8") && fields.size() == 2) {
      settings = SimulatedGpioLink(fields[1] == "gpio8");
      options = 2;
    } else {
      result.Error = {LinkProblem::UnknownSimulation, std::string(fields[1])};
      return result;
    }
  } else if (fields[0] == "i2c") {
    if (fields.size() < 3 || fields[1].empty()) {
      result.Error = {LinkProblem::I2cNeedsBusAndAddress, {}};
      return result;
    }
    settings.Kind = LinkKind::I2c;
    settings.I2c.Adapter = std::string(fields[1]);
    // The address as typed, in the error: "0x50" rather than what it means.
    const std::optional<long> address = ParseLinkNumber(fields[2]);
    // Tested before the cast to 16 bits, which would turn 0x10027 into 0x27.
    if (!address || !IsPcf8574Address(static_cast<int>(*address))) {
      result.Error = {LinkProblem::NotAnExpanderAddress, std::string(fields[2])};
      return result;
    }
    settings.I2c.Address = static_cast<std::uint16_t>(*address);
    options = 3;
  } else if (fields[0] == "gpio") {
    if (fields.size() < 2 || fields[1].empty()) {
      result.Error = {LinkProblem::GpioNeedsChip, {}};
      return result;
    }
    settings.Kind = LinkKind::Gpio;
    settings.Gpio.Chip = std::string(fields[1]);
    options = 2;
  } else {
    result.Error = {LinkProblem::UnknownKind, std::string(fields[0])};
    return result;
  }
  for (std::size_t i = options; i < fields.size(); ++i) {
    if (!ApplyLinkOption(fields[i], settings, result.Error)) {
      return result;
    }
  }
  if (const std::optional<LinkError> problem = LinkSettingsProblem(settings)) {
    result.Error = *problem;
    return result;
  }
  result.Settings = settings;
  return result;
}

// A refused option leaves `settings` as they were. An accepted one may still clash with the
// others, so a caller has to run LinkSettingsProblem after the last one.
bool ApplyLinkOption(std::string_view option, LinkSettings& settings, LinkError& error) {
  switch (settings.Kind) {
    case LinkKind::I2c:
      return ApplyI2cOption(option, settings.I2c, error);
    case LinkKind::Gpio:
      return ApplyGpioOption(option, settings.Gpio, error);
    case LinkKind::ParallelPort:
      break;
  }
  error = {LinkProblem::ParallelPortHasNoOptions, {}};
  return false;
}

std::string FormatLinkText(const LinkSettings& settings) {
  switch (settings.Kind) {
    case LinkKind::ParallelPort:
      return "lpt";
    case LinkKind::I2c: {
      const I2cLinkSettings& i2c = settings.I2c;
      std::string text = settings.Simulated ? std::string("sim:i2c")
                                            : "i2c:" + i2c.Adapter + ":" + HexText(i2c.Address);
      text += ":map=" + std::string(i2c.Wiring.Map.Name);
      // "none" is spelled out because "sim:i2c" starts with the second enable on the backlight
      // pin; leaving the option out would bring that pin back.
      text += ":e2=" + (i2c.Wiring.SecondEnable == kNoPin
                            ? std::string("none")
                            : "P" + std::to_string(i2c.Wiring.SecondEnable));
      text += std::string(":backlight=") + (i2c.Wiring.BacklightOn ? "on" : "off");
      text += std::string(":polarity=") + (i2c.Wiring.BacklightActiveLow ? "low" : "high");
      text += std::string(":readback=") + (i2c.ReadBack ? "on" : "off");
      return text;
    }
    case LinkKind::Gpio: {
      const GpioLinkSettings& gpio = settings.Gpio;
      if (settings.Simulated) {
        return gpio.Data.size() == 8 ? "sim:gpio8" : "sim:gpio4";
      }
      std::string text =
          "gpio:" + gpio.Chip + ":rs=" + std::to_string(gpio.Rs) + ":e=" + std::to_string(gpio.E);
      // Here an unwired line can be left out, since a parsed "gpio:" text starts with both
      // optional lines unset.
      if (gpio.SecondEnable != kNoPin) {
        text += ":e2=" + std::to_string(gpio.SecondEnable);
      }
      if (gpio.Rw != kNoPin) {
        text += ":rw=" + std::to_string(gpio.Rw);
      }
      text += ":d=" + FormatLineList(gpio.Data);
      text += std::string(":readback=") + (gpio.ReadBack ? "on" : "off");
      return text;
    }
  }
  // Reached only if Kind holds none of the enumerators.
  return {};
}

}  // namespace lcdbench
