// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimFaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "bus/DataLineFaults.h"

namespace lcdbench {
namespace {

using Problem = SimFaultError::Problem;

// Returns a view into the caller's characters, copying nothing, so the result lives only as long
// as they do. Text made up only of blanks comes back empty, which the callers test for.
std::string_view Trim(std::string_view s) {
  // The cast matters: isspace is undefined for a negative char, which a byte above 0x7F can be.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
    s.remove_suffix(1);
  }
  return s;
}

// "d0" ... "d7".
std::optional<int> DataLine(std::string_view s) {
  // The length is tested first so that both indexes are valid; "d8", "d10" and "D3" are no data
  // lines.
  if (s.size() != 2 || s[0] != 'd' || s[1] < '0' || s[1] > '7') {
    return std::nullopt;
  }
  return s[1] - '0';
}

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" fails on the end check. Empty text, leading blanks, a plus sign and a value too large for
// int fail through ec.
std::optional<int> Number(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return value;
}

// One entry; returns what is wrong with it, or nothing.
std::optional<Problem> ParseEntry(std::string_view entry, SimFaults& faults) {
  // Splits at the first '=', so "d0=1=2" has the value "1=2" and ends as BadLineValue.
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) {
    return Problem::NoEquals;
  }
  const std::string_view name = Trim(entry.substr(0, equals));
  const std::string_view value = Trim(entry.substr(equals + 1));
  if (const std::optional<int> line = DataLine(name)) {
    const auto bit = static_cast<std::uint8_t>(1u << *line);
    if (value == "0") {
      faults.StuckLow |= bit;
    } else if (value == "1") {
      faults.StuckHigh |= bit;
    } else if (const std::optional<int> other = DataLine(value)) {
      if (*other == *line) {
        return Problem::SameLine;
      }
      // Stored with the lower line first, so "d5=d2" and "d2=d5" both give the pair (2, 5) and
      // compare equal.
      faults.Shorts.emplace_back(std::min(*line, *other), std::max(*line, *other));
    } else {
      return Problem::BadLineValue;
    }
    // The masks collect over the entries of the list, so this also catches a conflict with an
    // earlier one: in "d3=0,d3=1" the second entry makes both masks 0x08 and is the one reported.
    if ((faults.StuckLow & faults.StuckHigh) != 0) {
      return Problem::StuckBothWays;
    }
    return std::nullopt;
  }
  if (name == "e1" || name == "e2" || name == "rw") {
    if (value != "none") {
      return Problem::OnlyNone;
    }
    if (name == "rw") {
      faults.ReadWriteMissing = true;
    } else {
      faults.EnableMissing[name == "e1" ? 0 : 1] = true;
    }
    return std::nullopt;
  }
  if (name == "clock") {
    const std::string_view unit = "khz";
    // The length test comes first because the subtraction would wrap for a value shorter than the
    // unit. A bare "khz" is refused here too; "270khz" leaves "270" for Number.
    if (value.size() <= unit.size() || value.substr(value.size() - unit.size()) != unit) {
      return Problem::ClockUnit;
    }
    const std::optional<int> khz = Number(value.substr(0, value.size() - unit.size()));
    // Digits that do not parse or overflow int are reported as ClockRange too, since the unit was
    // already found.
    if (!khz || *khz < kMinSimClockKhz || *khz > kMaxSimClockKhz) {
      return Problem::ClockRange;
    }
    faults.ClockKhz = *khz;
    return std::nullopt;
  }
  if (name == "flaky") {
    // Read the same whatever the locale's decimal point.
    double rate = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rate);
    // Written as a negated range so that "nan", which from_chars accepts, is refused: each
    // comparison with it is false.
    if (ec != std::errc() || end != value.data() + value.size() || !(rate > 0 && rate <= 1)) {
      return Problem::FlakyRate;
    }
    faults.FlakyRate = rate;
    return std::nullopt;
  }
  if (name == "seed") {
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    // The target is unsigned, so from_chars takes no minus sign and "-1" is refused.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      return Problem::SeedValue;
    }
    faults.Seed = seed;
    return std::nullopt;
  }
  return Problem::UnknownName;
}

}  // namespace

bool SimFaults::Any() const {
  // Compares every member with the defaults, so a seed on its own already counts.
  return !(*this == SimFaults{});
}

std::uint8_t SimFaults::AtPins(std::uint8_t driven) const {
  // The module passes both the bytes written to it and the levels read from it through here, so a
  // stuck or shorted line shows in both directions.
  return DataLinesAtPins(driven, StuckLow, StuckHigh, Shorts);
}

// Entries are gathered in a local object and parsing stops at the first bad one, so a list that
// fails halfway hands back none of its faults.
std::optional<SimFaults> ParseSimFaults(std::string_view text, SimFaultError& error) {
  SimFaults faults;
  if (Trim(text).empty()) {
    error = {Problem::EmptyList, ""};
    return std::nullopt;
  }
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a further comma, substr takes all that is left. After a trailing comma that is
    // nothing, so "d0=1," ends as EmptyEntry.
    const std::string_view entry = Trim(text.substr(0, comma));
    if (entry.empty()) {
      error = {Problem::EmptyEntry, ""};
      return std::nullopt;
    }
    if (const std::optional<Problem> wrong = ParseEntry(entry, faults)) {
      error = {*wrong, std::string(entry)};
      return std::nullopt;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  return faults;
}

// The order is fixed by kind of fault, not by how the list was typed: "d5=d2,d0=1" comes back as
// "d0=1,d2=d5". The empty text for default faults is not accepted by ParseSimFaults, which reports
// EmptyList.
std::string FormatSimFaults(const SimFaults& faults) {
  std::vector<std::string> entries;
  for (int line = 0; line < 8; ++line) {
    if ((faults.StuckLow >> line) & 1) {
      entries.push_back("d" + std::to_string(line) + "=0");
    }
    if ((faults.StuckHigh >> line) & 1) {
      entries.push_back("d" + std::to_string(line) + "=1");
    }
  }
  for (const auto& [a, b] : faults.Shorts) {
    entries.push_back("d" + std::to_string(a) + "=d" + std::to_string(b));
  }
  for (int e = 0; e < 2; ++e) {
    if (faults.EnableMissing[e]) {
      entries.push_back("e" + std::to_string(e + 1) + "=none");
    }
  }
  if (faults.ReadWriteMissing) {
    entries.push_back("rw=none");
  }
  if (faults.ClockKhz != hd44780::kNominalClockKhz) {
    entries.push_back("clock=" + std::to_string(faults.ClockKhz) + "khz");
  }
  if (faults.FlakyRate > 0) {
    char rate[32];
    // to_chars gives the shortest text that reads back as the same double. It writes no
    // terminator, so the string is cut at written.ptr.
    const auto written = std::to_chars(rate, rate + sizeof rate, faults.FlakyRate);
    entries.push_back("flaky=" + std::string(rate, written.ptr));
  }
  // Tests whether a seed is present, not its value, so seed=0 is kept.
  if (faults.Seed) {
    entries.push_back("seed=" + std::to_string(*faults.Seed));
  }
  std::string text;
  for (const std::string& entry : entries) {
    text += (text.empty() ? "" : ",") + entry;
  }
  return text;
}

}  // namespace lcdbench
