// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT (a kill, a closed terminal, Ctrl+C) end the
// program as a close by the user does, and a file-size limit makes a write
// fail instead of killing the program.
#pragma once

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace lcdbench {

inline constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGHUP, SIGINT};
using TerminationActions = std::array<struct sigaction, kTerminationSignals.size()>;

// `handler` for the three signals, for each time one comes (a closed
// terminal, timeout(1) and kill of a process group send it twice in a row,
// and the second must not end what the first began), with no system call
// of the program cut short. Returns the handling they had before.
TerminationActions HandleTerminationSignals(void (*handler)(int));
void RestoreTerminationSignals(const TerminationActions& former);

// While it lives, each of the three signals runs `onSignal` (with the
// signal's number) from the event loop. The handler itself only writes the
// number into a pipe, the one thing a signal handler may safely do. One
// instance at a time.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void(int)> onSignal);
  ~TerminationSignals();  // the former handling back
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  TerminationActions formerActions_{};
};

// Without this the kernel kills a process that writes past `ulimit -f`
// (SIGXFSZ); ignored, the write fails with EFBIG and the save fails as any
// other does: the question, the old file kept.
void IgnoreFileSizeSignal();

// Without this the kernel kills a process that writes into a pipe nobody
// reads any more (SIGPIPE: `lcdbench --trace /dev/stdout | head`); ignored,
// the write fails with EPIPE, the trace is closed and the session goes on.
void IgnoreBrokenPipeSignal();

}  // namespace lcdbench
