// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the links and the window read. A command runs on the window's
// thread and busy-waits on this clock, so its reads are the only moments at
// which the window can show that it is busy: once a command has run for
// 0.2 s, the wait cursor shows, until the command ends. Outside a command
// it only passes the time on.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "bus/Clock.h"

namespace lcdbench {

// A command shorter than this passes without the cursor flickering.
inline constexpr std::chrono::milliseconds kWaitCursorAfter{200};

class WaitCursorClock final : public Clock {
 public:
  explicit WaitCursorClock(Clock& inner);

  Duration Now() override;

  // One command, for as long as this lives; one opened inside another
  // belongs to the outer one.
  class Command {
   public:
    explicit Command(WaitCursorClock& clock);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

   private:
    WaitCursorClock* clock_;
    bool outer_;
  };

  bool ShowsWaitCursor() const { return shown_; }
  // The seam to the screen: true shows the wait cursor over every window
  // of the program, false takes it back.
  std::function<void(bool)> ShowWaitCursor;

 private:
  Clock* inner_;
  std::optional<Duration> commandStart_;
  bool shown_ = false;
};

}  // namespace lcdbench
