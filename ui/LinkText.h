// SPDX-License-Identifier: GPL-3.0-or-later
// Every word about the link in use, made from what it is (LinkDescription):
// its name, the status line, the warnings at start and when access is lost,
// a refused switch, the wires to check and the setting that switches reading
// back, the self-test report's header and advice. The window and
// --selftest take them from here and never ask which kind of link it is.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "bus/AccessFailure.h"
#include "bus/ReadyWait.h"
#include "display/DisplayProfile.h"
#include "link/LinkDescription.h"
#include "ui/SelfTestReportText.h"
#include "ui/StatusText.h"

namespace lcdbench {

// "Simulierte Anzeige (0x378)", "ppdev /dev/parport0 (0x378)", "PCF8574
// /dev/i2c-1 (Adresse 0x27)", "GPIO gpiochip0": the status line's and the
// report's name of the link.
QString LinkName(const LinkDescription& link);

// Where a signal is wired: "D-Sub-Pin 16 (Modul-Pin 5)", "P1", "Leitung 22".
QString PinText(const SignalPin& pin);

// The status line's port part.
PortState PortStateOf(const LinkDescription& link);

// Said once after the start: why the simulated module stands in
// (`standIn`), or why nothing reaches the display; empty when all is well.
QString StartWarningText(const LinkDescription& link,
                         const std::optional<AccessFailure>& standIn = std::nullopt);
// The link stopped reaching its device (unplugged, driver gone).
QString AccessLostText(const LinkDescription& link);
// A switch that did not happen: `tried` does not reach its device, `kept`
// stays in use.
QString SwitchRefusedText(const LinkDescription& tried, const LinkDescription& kept);
// For the port dialog while another link is in use: its settings apply to
// the parallel port only. Empty on the parallel port.
QString PortSettingsElsewhereText(const LinkDescription& link);

// Controllers that kept their busy flag for the whole wait limit (bit c for
// controller c), each waited for as long as `waitedFor` says: which, how long,
// and what to check on this link. Empty for none.
QString SilentControllersText(std::uint8_t silent, const LinkDescription& link,
                              const std::array<std::chrono::milliseconds, 2>& waitedFor = {
                                  kReadyWaitLimit, kReadyWaitLimit});

// The --trace file cannot be opened: which, and why.
QString TraceOpenErrorText(const std::filesystem::path& file, const std::error_code& reason);
// The --trace file stopped taking lines (a closed pipe, a full disk) and
// is closed; the session goes on without it.
QString TraceLossText(const std::error_code& reason);

// The self-test's words that depend on the link.
SelfTestAdvice SelfTestAdviceFor(const LinkDescription& link);
// The report's header: program, date, the link's name and mode, the
// profile's name (from the settings' 8-bit text) and geometry, the advice.
ReportHeader ReportHeaderFor(const LinkDescription& link, const DisplayProfile& profile,
                             std::string program, std::string date);

}  // namespace lcdbench
