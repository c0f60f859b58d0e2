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
  struct sigaction action {};
  action.sa_handler = &NoteSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: a write of the report or a read of the port is not cut short.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    ::sigaction(kTerminationSignals[i], &action, &formerActions_[i]);
  }
}

StopOnSignals::~StopOnSignals() {
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    ::sigaction(kTerminationSignals[i], &formerActions_[i], nullptr);
  }
}

int StopOnSignals::Signal() const {
  return lastSignal.load();
}

}  // namespace lcdbench
