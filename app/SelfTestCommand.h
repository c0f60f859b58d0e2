// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest: the self-test without any window, for incoming
// inspection. The report goes to standard output; the exit code says the
// verdict.
#pragma once

#include <filesystem>
#include <string>

#include "app/SelfTestOptions.h"
#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "settings/Settings.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {

inline constexpr int kSelfTestModuleOk = 0;
inline constexpr int kSelfTestModuleFaulty = 1;
inline constexpr int kSelfTestNoReadBack = 3;
// Stopped by SIGINT, SIGTERM or SIGHUP: after the step under way, with the
// display restored and the report of the steps done.
inline constexpr int kSelfTestCancelled = 4;
// The --report file could not be written; the report went to standard output.
inline constexpr int kSelfTestReportNotWritten = 5;

struct HeadlessSelfTest {
  int ExitCode = kSelfTestModuleFaulty;
  std::string Report;  // UTF-8, in the format asked for
};

class StopOnSignals;

// Runs the self-test with the profile and user characters of the settings
// and restores the display with the profile's texts, as the main window
// shows them at start. It stops after the step under way once `stop` has
// a signal, as the window's "Abbrechen" does.
// dataLines: 8, or 4 for a wiring on D4-D7 only; readWrite: R/W is wired.
// `extras`: the endurance test, the timing reserve and the report format.
HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     const StopOnSignals& stop, int dataLines = 8,
                                     const SelfTestOptions& extras = {}, bool readWrite = true);

class LinkInUse;

// The whole command: the settings, the link in use, the self-test, the
// report on standard output; why the link does not reach its device, and a
// trace that stopped taking lines, on standard error. SIGINT, SIGTERM and
// SIGHUP stop it as RunHeadlessSelfTest says, from its start on. The report
// goes to extras.ReportFile when given (exit 5 when that cannot be written:
// the report then goes to standard output). Returns the exit code.
int SelfTestCommand(const std::filesystem::path& settingsFile, LinkInUse& link, Clock& clock,
                    const SelfTestOptions& extras = {});

}  // namespace lcdbench
