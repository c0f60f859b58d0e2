// No port access: writes go nowhere, reads answer "ready" (NoPortAccess.h).
#pragma once

#include <string>
#include <utility>

#include "bus/NoPortAccess.h"
#include "bus/PortIo.h"

namespace lcdbench {

// Meets the PortIo interface without touching hardware: callers run unchanged, learn from
// PortDriverStarted() that no driver is up, and get from FailureReason() the text given at
// construction, empty if none was.
class NullPortIo final : public PortIo {
 public:
  NullPortIo() = default;
  explicit NullPortIo(std::string reason) : reason_(std::move(reason)) {}

  void PortWriteByte(std::uint16_t, std::uint8_t) override {}
  std::uint8_t PortReadByte(std::uint16_t) override { return kNoAccessRead; }
  bool PortDriverStarted() const override { return false; }
  std::string FailureReason() const override { return reason_; }

 private:
  std::string reason_;
};

}  // namespace lcdbench
