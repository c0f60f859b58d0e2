// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace lcdbench {

namespace {

// A signal handler gets no context, so the pipe it writes to is the one
// thing that must live outside any object.
std::atomic<int> handlerPipe{-1};

void OnSignal(int number) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  const int fd = handlerPipe.load();
  if (fd >= 0) {
    // A full pipe (EAGAIN) already holds a close to come: the byte may be
    // dropped. Only a write cut short by another signal is tried again.
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("lcdbench: pipe2");
    return;  // the signals keep their default: the program ends unsaved
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  int expected = -1;
  if (!handlerPipe.compare_exchange_strong(expected, writeEnd_)) {
    // Another instance has the signals; this one stays idle.
    ::close(readEnd_);
    ::close(writeEnd_);
    readEnd_ = writeEnd_ = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                   [fd = readEnd_, onSignal = std::move(onSignal)] {
                     unsigned char byte = 0;
                     while (::read(fd, &byte, 1) == 1) {
                       onSignal(byte);
                     }
                   });
  formerActions_ = HandleTerminationSignals(&OnSignal);
}

TerminationSignals::~TerminationSignals() {
  if (readEnd_ < 0) {
    return;
  }
  RestoreTerminationSignals(formerActions_);
  handlerPipe.store(-1);
  notifier_.reset();
  ::close(readEnd_);
  ::close(writeEnd_);
}

TerminationActions HandleTerminationSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: no system call of the program is cut short. Without
  // SA_RESETHAND a signal that comes again is handled again, not by the
  // default.
  action.sa_flags = SA_RESTART;
  TerminationActions former{};
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    ::sigaction(kTerminationSignals[i], &action, &former[i]);
  }
  return former;
}

void RestoreTerminationSignals(const TerminationActions& former) {
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    ::sigaction(kTerminationSignals[i], &former[i], nullptr);
  }
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

void IgnoreBrokenPipeSignal() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace lcdbench
