// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench --selftest: the self-test without any window, for incoming
// inspection. The report goes to standard output; the exit code says the
// verdict.
#pragma once

#include <filesystem>
#include <string>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "settings/Settings.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {

inline constexpr int kSelfTestModuleOk = 0;
inline constexpr int kSelfTestModuleFaulty = 1;
inline constexpr int kSelfTestNoReadBack = 3;

struct HeadlessSelfTest {
  int ExitCode = kSelfTestModuleFaulty;
  std::string Report;  // UTF-8, for standard output
};

// Runs the self-test with the profile and user characters of the settings
// and restores the display with the profile's texts, as the main window
// shows them at start.
// dataLines: 8, or 4 for a wiring on D4-D7 only; readWrite: R/W is wired.
HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     int dataLines = 8, bool readWrite = true);

class PortAccess;
class LinkAccess;
struct LinkSettings;

// The whole command: the settings, a bus on the port (or the link that
// `linkSettings` names), the self-test, the report on standard output.
// Returns the exit code.
int SelfTestCommand(const std::filesystem::path& settingsFile, PortAccess* port, LinkAccess* link,
                    const LinkSettings* linkSettings, Clock& clock);

}  // namespace lcdbench
