// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --port, --trace, --vcd, --settings, --sim-fault, --selftest,
// --help, --version.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "app/SelfTestOptions.h"
#include "bus/LinkSettings.h"
#include "bus/lpt/PortChoice.h"
#include "sim/SimFaults.h"

namespace lcdbench {

struct Options {
  PortOption Port = PortOption::Auto;
  // --port naming another link than the parallel port (i2c:..., gpio:...,
  // sim:i2c, sim:gpio4, sim:gpio8); Port is then not used.
  std::optional<LinkSettings> Link;
  // Whether --port was given at all; if not, the settings file may name a link.
  bool PortGiven = false;
  std::optional<std::filesystem::path> TraceFile;
  // --vcd: the module's lines as a value change dump.
  std::optional<std::filesystem::path> VcdFile;
  // Faults of the simulated module; a healthy module without the option.
  SimFaults SimFault;
  std::optional<std::filesystem::path> SettingsFile;  // --settings; else chosen at start
  // --selftest: the self-test without a window, then exit.
  bool SelfTest = false;
  // --repeat, --for, --reserve, --report, --report-format (with --selftest).
  SelfTestOptions Station;
};

inline constexpr int kExitUsage = 2;
// The window closed by a signal, and the settings could not be saved.
inline constexpr int kExitSettingsLost = 1;

// Either options to run with, or an exit: its code and what to print.
struct OptionsOutcome {
  std::optional<Options> Run;
  int ExitCode = 0;
  QString Output;  // for standard output (help, version)
  QString Error;   // for standard error
};

// `arguments` as main() receives them, program first; Qt's own options
// (-platform, -style, ...) are accepted and left to the application object.
OptionsOutcome ParseOptions(const QStringList& arguments);

// The help of --port with every link; where the program was built without
// libgpiod 1.x (`gpioBuilt` false), the GPIO link is marked as missing.
QString PortOptionHelp(bool gpioBuilt);

// What --version prints: the version, the copyright holder and the licence.
QString VersionText();

}  // namespace lcdbench
