// SPDX-License-Identifier: GPL-3.0-or-later
// Wraps another port backend and hands every access, in order, to a trace
// hub (bus/TraceEvents.h): the parallel port's tracing decorator. What the
// bus asks and what the backend answers pass through unchanged.
#pragma once

#include <cstdint>

#include "bus/TraceEvents.h"
#include "bus/lpt/PortIo.h"

namespace lcdbench {

class TracingPortIo final : public PortIo {
 public:
  TracingPortIo(PortIo& inner, TraceHub& hub) : inner_(&inner), hub_(&hub) {}

  // From now on the accesses go to `inner`.
  void SetInner(PortIo& inner) { inner_ = &inner; }
  PortIo& Inner() const { return *inner_; }

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override { return inner_->PortDriverStarted(); }
  std::optional<AccessFailure> Failure() const override { return inner_->Failure(); }
  AccessPoint Describe() const override { return inner_->Describe(); }
  void UseBase(std::uint16_t base) override { inner_->UseBase(base); }

 private:
  PortIo* inner_;
  TraceHub* hub_;
};

}  // namespace lcdbench
