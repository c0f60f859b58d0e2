// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/VcdText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace lcdbench {
namespace {

// Turns line levels into Value Change Dump text, appended to the caller's string. Header fixes the
// wires and resets the state. Changes then writes only levels that differ from the last written,
// and shares with Until the time reached, so that stamps only rise. Header has to come first:
// without wires Changes writes nothing, and Until stays silent.
char ValueChar(LineLevel level) {
  switch (level) {
    case LineLevel::Low:
      return '0';
    case LineLevel::High:
      return '1';
    case LineLevel::Released:
      return 'z';
    case LineLevel::Unknown:
      break;
  }
  return 'x';
}

void AppendTime(std::string& out, std::int64_t steps) {
  // Room for '#', the up to 20 characters of a signed 64-bit number, the newline and the
  // terminator.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "#%" PRId64 "\n", steps);
  out.append(text, static_cast<std::size_t>(length));
}

std::int64_t Steps(Clock::Duration at) {
  // Rounds down to whole steps: 250 ns is step 2.
  return static_cast<std::int64_t>(at / VcdText::kStep);
}

}  // namespace

void VcdText::Header(std::string& out, std::span<const ModuleLine> lines,
                     std::string_view comment) {
  wires_.clear();
  for (ModuleLine line : lines) {
    // Identifiers are printable characters from '!' on, one per wire.
    wires_.emplace_back(line, static_cast<char>('!' + wires_.size()));
  }
  out += "$comment\n  ";
  out += comment;
  out += "\n$end\n$timescale 100 ns $end\n$scope module lcd $end\n";
  for (const auto& [line, id] : wires_) {
    out += "$var wire 1 ";
    out += id;
    out += ' ';
    out += ModuleLineName(line);
    out += " $end\n";
  }
  out += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  for (const auto& wire : wires_) {
    out += 'x';
    out += wire.second;
    out += '\n';
  }
  out += "$end\n";
  // Has to match the x values just dumped, because Changes compares against it.
  written_ = {};
  time_ = 0;
  headerWritten_ = true;
}

void VcdText::Changes(std::string& out, Clock::Duration at, const LineLevels& levels) {
  bool timeWritten = false;
  for (const auto& [line, id] : wires_) {
    const LineLevel level = levels.Get(line);
    if (level == written_.Get(line)) {
      continue;
    }
    if (!timeWritten) {
      // With step 12 written, another change at 1.25 us becomes step 13. The first change after
      // the header lands at step 1 or later, clear of the #0 stamp.
      time_ = std::max(Steps(at), time_ + 1);
      AppendTime(out, time_);
      timeWritten = true;
    }
    out += ValueChar(level);
    out += id;
    out += '\n';
    written_.Set(line, level);
  }
}

void VcdText::Until(std::string& out, Clock::Duration at) {
  // An equal step is skipped too, so no stamp appears twice.
  if (headerWritten_ && Steps(at) > time_) {
    time_ = Steps(at);
    AppendTime(out, time_);
  }
}

void VcdText::Comment(std::string& out, std::string_view text) {
  out += "$comment ";
  out += text;
  out += " $end\n";
}

bool VcdText::Declared(ModuleLine line) const {
  return std::any_of(wires_.begin(), wires_.end(),
                     [line](const auto& wire) { return wire.first == line; });
}

}  // namespace lcdbench
