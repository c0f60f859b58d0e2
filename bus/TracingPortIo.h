// Wraps another backend and logs every access, in order, one line each:
// "<us since start> W 037A 0B" for a write, "<us> R 0378 80" for a read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bus/Clock.h"
#include "bus/PortIo.h"

namespace lcdbench {

class TracingPortIo final : public PortIo {
 public:
  // Opens (truncates) `file`, a pipe only when it has a reader; IsOpen()
  // tells whether that worked.
  TracingPortIo(PortIo& inner, Clock& clock, const std::filesystem::path& file);
  ~TracingPortIo() override;  // flushes

  bool IsOpen() const;
  // Why the file could not be opened (an errno value).
  std::error_code OpenError() const;
  // Makes every line so far reach the file; called when a display
  // operation ends. false once any line could not be written (a full disk,
  // a failing device) or when the file is not open: the trace is incomplete.
  bool Flush();

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::string FailureReason() const override;
  void UseBase(std::uint16_t base) override;

  TracingPortIo(const TracingPortIo&) = delete;
  TracingPortIo& operator=(const TracingPortIo&) = delete;

 private:
  void Log(Clock::Duration at, char kind, std::uint16_t port, std::uint8_t value);

  PortIo& inner_;
  Clock& clock_;
  Clock::Duration start_;
  std::error_code openError_;
  std::FILE* file_;
};

}  // namespace lcdbench
