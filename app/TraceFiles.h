// SPDX-License-Identifier: GPL-3.0-or-later
// The --trace and --vcd files, opened before the link so that they get its
// first access, with their times counted from one moment.
#pragma once

#include <QString>
#include <memory>

#include "app/Options.h"
#include "bus/Clock.h"
#include "link/TraceFile.h"
#include "link/VcdFile.h"

namespace lcdbench {

struct TraceFiles {
  std::unique_ptr<TraceFile> Text;
  std::unique_ptr<VcdFile> Vcd;
  // Which file cannot be opened, and why; empty when all the options name
  // are open. The program then ends with exit code 1.
  QString Error;
};

TraceFiles OpenTraceFiles(const Options& options, Clock& clock);

}  // namespace lcdbench
