// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StopOnSignals.h"

#include <atomic>

namespace lcdbench {

namespace {

// A handler gets no context; a lock-free atomic is what it may touch.
std::atomic<int> lastSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteSignal(int number) {
  lastSignal.store(number);
}

}  // namespace

StopOnSignals::StopOnSignals() {
  lastSignal.store(0);
  formerActions_ = HandleTerminationSignals(&NoteSignal);
}

StopOnSignals::~StopOnSignals() {
  RestoreTerminationSignals(formerActions_);
}

int StopOnSignals::Signal() const {
  return lastSignal.load();
}

}  // namespace lcdbench
