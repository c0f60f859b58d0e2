// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TraceFiles.h"

#include "ui/LinkText.h"
#include "ui/SignalText.h"

namespace lcdbench {

// Opens the text trace and then the VCD file, each only if its option is given; the order matters
// because the VCD file takes its start time from the text trace.
TraceFiles OpenTraceFiles(const Options& options, Clock& clock) {
  TraceFiles files;
  std::error_code error;
  if (options.TraceFile) {
    files.Text = TraceFile::Open(*options.TraceFile, clock, error);
    if (files.Text == nullptr) {
      files.Error =
          QStringLiteral("lcdbench: ") + TraceOpenErrorText(*options.TraceFile, error) + u'\n';
      return files;
    }
  }
  if (options.VcdFile) {
    // The same zero as the text trace, so that their times compare.
    const Clock::Duration start = files.Text != nullptr ? files.Text->Start() : clock.Now();
    files.Vcd = VcdFile::Open(*options.VcdFile, clock, start, error);
    if (files.Vcd == nullptr) {
      // The text trace opened above is given up too, so a result with Error set carries no open
      // trace.
      files.Text.reset();
      files.Error =
          QStringLiteral("lcdbench: ") + VcdOpenErrorText(*options.VcdFile, error) + u'\n';
    }
  }
  return files;
}

}  // namespace lcdbench
