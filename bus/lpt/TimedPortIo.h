// SPDX-License-Identifier: GPL-3.0-or-later
// The HD44780 bus times on the parallel port, kept on the clock for any
// backend however fast its accesses are. The bus writes the specified values
// in the specified order and nothing else; this decorator only waits between
// them where the datasheet needs time:
//   tAS   RS and R/W settled before an enable rises (the idle write first),
//   tcycE an enable rises again only this long after it last rose,
//   PWEH  an enable stays high this long before it falls,
//   tDSW  the data written this long before the enable falls,
//   tDDR  the data register is read this long after the enable rose,
//   tAH, tH  RS, R/W and the data stay this long after the enable fell.
// (BusTimes). An access that itself takes longer than a time costs no
// wait; the clock is read around each access.
#pragma once

#include <cstdint>

#include "bus/BusTimes.h"
#include "bus/Clock.h"
#include "bus/lpt/PortIo.h"

namespace lcdbench {

class TimedPortIo final : public PortIo {
 public:
  TimedPortIo(PortIo& inner, Clock& clock, std::uint16_t base);

  // From now on the accesses go to `inner`.
  void SetInner(PortIo& inner) { inner_ = &inner; }

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override { return inner_->PortDriverStarted(); }
  std::optional<AccessFailure> Failure() const override { return inner_->Failure(); }
  AccessPoint Describe() const override { return inner_->Describe(); }
  void UseBase(std::uint16_t base) override;
  void ReleaseDevice() override { inner_->ReleaseDevice(); }
  std::optional<AccessFailure> CommandFailure() const override { return inner_->CommandFailure(); }
  std::optional<AccessFailure> ReadBackFailure() const override {
    return inner_->ReadBackFailure();
  }

 private:
  void WriteControl(std::uint16_t port, std::uint8_t value);

  PortIo* inner_;
  BusTimes times_;
  std::uint16_t base_;
  std::uint8_t control_;  // as last written
};

}  // namespace lcdbench
