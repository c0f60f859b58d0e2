// SPDX-License-Identifier: GPL-3.0-or-later
// No port access: writes go nowhere, reads answer "ready" (NoPortAccess.h).
#pragma once

#include <utility>

#include "bus/lpt/NoPortAccess.h"
#include "bus/lpt/PortIo.h"

namespace lcdbench {

class NullPortIo final : public PortIo {
 public:
  NullPortIo() = default;
  explicit NullPortIo(AccessFailure failure) : failure_(std::move(failure)) {}

  void PortWriteByte(std::uint16_t, std::uint8_t) override {}
  std::uint8_t PortReadByte(std::uint16_t) override { return kNoAccessRead; }
  bool PortDriverStarted() const override { return false; }
  std::optional<AccessFailure> Failure() const override { return failure_; }

 private:
  std::optional<AccessFailure> failure_;
};

}  // namespace lcdbench
