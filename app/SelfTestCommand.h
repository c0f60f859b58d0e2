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
inline constexpr int kSelfTestReportNotWritten = 4;

struct HeadlessSelfTest {
  int ExitCode = kSelfTestModuleFaulty;
  std::string Report;  // UTF-8, in the format asked for
};

// Runs the self-test with the profile and user characters of the settings
// and restores the display with the profile's texts, as the main window
// shows them at start.
// dataLines: 8, or 4 for a wiring on D4-D7 only.
// `extras`: the endurance test, the timing reserve and the report format.
HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     int dataLines = 8, const SelfTestOptions& extras = {});

class LinkInUse;

// The whole command: the settings, the link in use, the self-test, the
// report on standard output; why the link does not reach its device, and a
// trace that stopped taking lines, on standard error. Returns the exit code.
// The report goes to extras.ReportFile when given (exit 4 when that
// cannot be written: the report then goes to standard output).
int SelfTestCommand(const std::filesystem::path& settingsFile, LinkInUse& link, Clock& clock,
                    const SelfTestOptions& extras = {});

}  // namespace lcdbench
