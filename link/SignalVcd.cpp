// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SignalVcd.h"

#include <vector>

#include "link/TraceOutput.h"
#include "link/VcdText.h"

namespace lcdbench {

std::string SignalVcdText(const SignalCommand& command) {
  std::vector<ModuleLine> lines;
  // Without a known wiring the header declares no lines.
  if (command.Wiring) {
    lines = WiredLines(command.Wiring->Pins);
  }
  std::string out;
  VcdText text;
  text.Header(out, lines, "lcdbench: die Leitungen des Displays beim letzten Befehl");
  if (command.LeftOut > 0) {
    VcdText::Comment(out, std::to_string(command.LeftOut) +
                              " ältere Pegelwechsel nicht mehr im Speicher, hier ausgelassen");
  }
  // The levels before the command stand at time 0. The first sample kept has time 0 as well,
  // because `Start` is its time, also after older ones were dropped.
  text.Changes(out, Clock::Duration{}, command.Before);
  for (const LineSample& sample : command.Samples) {
    text.Changes(out, sample.At - command.Start, sample.Levels);
  }
  // The last change lasts a moment, so that a reader sees the last enable
  // fall.
  text.Until(out, command.End - command.Start + 10 * VcdText::kStep);
  return out;
}

std::error_code SaveSignalVcd(const std::filesystem::path& file, const SignalCommand& command) {
  std::error_code error;
  std::unique_ptr<TraceOutput> out = TraceOutput::Open(file, error);
  if (out == nullptr) {
    return error;
  }
  out->Append(SignalVcdText(command));
  // TraceOutput's destructor drops text still held, so the flush is needed. Its result can be
  // ignored: WriteError() keeps the reason of a failure and is empty after success.
  out->Flush();
  return out->WriteError();
}

}  // namespace lcdbench
