// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's status line says, as text and tool tip: the port in
// use, and what the last command sent, how long it took and whether the
// controllers answered.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "bus/Clock.h"
#include "bus/ReadyWait.h"
#include "display/CountingLink.h"

namespace lcdbench {

struct StatusMessage {
  QString Text;     // one short line
  QString Details;  // the tool tip
  bool Warning = false;
};

struct PortState {
  std::string Described;      // AccessPointText of PortIo::Describe
  bool Started = false;       // PortIo::PortDriverStarted
  std::string FailureReason;  // AccessFailureText of the failure; empty for none
  std::uint16_t LptAddress = 0;
  bool LptBidir = false;
  // Another link than the parallel port: no port address, no port mode.
  bool OtherLink = false;
};

StatusMessage PortStatus(const PortState& port);

struct CommandOutcome {
  QString Done;  // "Text übertragen"
  SentCount Sent;
  Clock::Duration Took{};
  bool ReadBack = false;    // the busy flag was read, so silence is known
  std::uint8_t Silent = 0;  // DisplayLink::SilentControllers
  // The controllers the profile addresses: 2, or 1 when its second
  // controller addresses nothing.
  int Controllers = 2;
  // How long each silent controller was waited for (DisplayLink::ReadyWaitLimit).
  std::array<std::chrono::milliseconds, 2> WaitedFor{kReadyWaitLimit, kReadyWaitLimit};
};

StatusMessage CommandStatus(const CommandOutcome& outcome);

// "0,4 ms", "4,2 ms", "312 ms", "12,3 s": German decimal comma, three figures
// at most.
QString DurationText(Clock::Duration duration);
// A wait limit as a sentence names it: "5 s", "100 ms".
QString WaitLimitText(std::chrono::milliseconds limit);

}  // namespace lcdbench
