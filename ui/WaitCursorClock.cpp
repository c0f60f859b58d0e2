// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WaitCursorClock.h"

#include <QCursor>
#include <QGuiApplication>

namespace lcdbench {

WaitCursorClock::WaitCursorClock(Clock& inner)
    : ShowWaitCursor([](bool show) {
        if (show) {
          QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        } else {
          QGuiApplication::restoreOverrideCursor();
        }
      }),
      inner_(&inner) {}

Clock::Duration WaitCursorClock::Now() {
  const Duration now = inner_->Now();
  if (commandStart_ && !shown_ && now - *commandStart_ >= kWaitCursorAfter) {
    // The platform takes the cursor at once (xcb flushes it), although the
    // event loop does not run before the command ends.
    shown_ = true;
    ShowWaitCursor(true);
  }
  return now;
}

WaitCursorClock::Command::Command(WaitCursorClock& clock)
    : clock_(&clock), outer_(!clock.commandStart_) {
  if (outer_) {
    clock_->commandStart_ = clock_->inner_->Now();
  }
}

WaitCursorClock::Command::~Command() {
  if (!outer_) {
    return;
  }
  clock_->commandStart_.reset();
  if (clock_->shown_) {
    clock_->shown_ = false;
    clock_->ShowWaitCursor(false);
  }
}

}  // namespace lcdbench
