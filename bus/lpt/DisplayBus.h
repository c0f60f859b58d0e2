// SPDX-License-Identifier: GPL-3.0-or-later
// Carries instruction and data bytes to one of two HD44780 controllers on the
// parallel port: control-line strobes, the ready wait (busy flag or a fixed
// delay) and a millisecond delay made from a calibrated busy loop.
// The bus raises nothing: a controller that stays busy is given up on after
// 5 s, the byte is written anyway, and the controller is only named in
// SilentControllers for the window to say.
#pragma once

#include <chrono>
#include <cstdint>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "bus/ParallelPortWiring.h"
#include "bus/ReadyWait.h"
#include "bus/lpt/PortIo.h"
#include "bus/lpt/PortSettings.h"

namespace lcdbench {

class DisplayBus final : public DisplayLink {
 public:
  DisplayBus(PortIo& port, Clock& clock) : port_(&port), clock_(&clock) {}

  // The port settings in use, and new ones, which take effect with the next
  // byte.
  PortSettings Settings() const { return {lpt_address_, lpt_bidir_}; }
  void Apply(const PortSettings& settings) {
    lpt_address_ = settings.LptAddress;
    lpt_bidir_ = settings.LptBidir;
  }
  // Base I/O address: data register at base, control at base + 2,
  // extended control at base + 0x402.
  std::uint16_t LptAddress() const { return lpt_address_; }
  // true: readiness from the busy flag; false: a fixed 3 ms delay.
  bool LptBidir() const { return lpt_bidir_; }

  // Delay-loop iterations per millisecond; 0 until CalibrateDelay has run.
  std::int64_t LoopsPerMs() const { return loops_per_ms_; }
  // Measures LoopsPerMs on the clock: the iterations of half a second.
  void CalibrateDelay();
  // A known loop count instead of a measured one, for tests and benchmarks
  // whose clock makes a calibration meaningless or too slow.
  void SetLoopsPerMs(std::int64_t loopsPerMs) { loops_per_ms_ = loopsPerMs; }

  // `count` runs of the calibrated loop, and never less than `count` ms on
  // the clock; at most about 5 s. Returns at once before calibration.
  void WaitMs(std::int32_t count) override;
  void WaitReady(std::uint8_t ctrl);
  // The three function-set pairs of the 8-bit reset, 5 ms and 1 ms apart.
  void InitialiseInterface(std::uint8_t functionSet) override;
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendData(std::uint8_t value, std::uint8_t ctrl) override;
  void PutData(std::uint8_t value, std::uint8_t ctrl) override;

  // Read-back needs the bidirectional mode and a port that can be reached.
  bool CanReadBack() const override { return lpt_bidir_ && port_->PortDriverStarted(); }
  std::uint8_t ReadStatus(std::uint8_t ctrl) override;
  std::uint8_t ReadData(std::uint8_t ctrl) override;
  std::uint8_t ReadDataNow(std::uint8_t ctrl) override;

  // Bidirectional, the busy flag ends every wait but the reset's 1 ms
  // (enough down to 10 kHz); otherwise the fixed 3 ms per byte, which a
  // clear outlasts below 137 kHz. A slower module stretches both.
  int SlowestClockCoveredKhz() const override;
  int CoverClockDownTo(int khz) override;

  // A controller whose busy flag is still set at the 5 s limit is marked
  // silent: its further waits up to the next BeginCommand are the fixed
  // 3 ms, its bytes are still sent. In later commands it is polled for
  // 100 ms only, until it answers again.
  void BeginCommand() override { silent_.Clear(); }
  void MarkSilent(std::uint8_t controllers) override { silent_.Mark(controllers); }
  std::uint8_t SilentControllers() const override { return silent_.Bits(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return silent_.WaitLimit(ctrl);
  }

  // The port the next byte goes to.
  void SetPort(PortIo& port) { port_ = &port; }
  PortIo& Port() const { return *port_; }

 private:
  void UseByteMode();
  // One read of a controller register with the given control values.
  std::uint8_t ReadRegister(std::uint8_t idle, std::uint8_t enable0, std::uint8_t enable1,
                            std::uint8_t ctrl);

  // The fixed ready wait, and a reset step's wait of at least `ms`, for the
  // oscillator the waits cover.
  std::int32_t FixedReadyWaitMs() const;
  std::int32_t ResetWaitMs(std::int32_t ms) const;

  PortIo* port_;
  Clock* clock_;
  std::uint16_t lpt_address_ = lpt::kDefaultBase;
  bool lpt_bidir_ = false;
  std::int64_t loops_per_ms_ = 0;
  // Work counter of the delay loop.
  std::int64_t loop_counter_ = 0;
  SilentControllerRecord silent_;  // controllers that timed out since BeginCommand
  int coverKhz_ = 0;               // 0: the bus's own waits
};

}  // namespace lcdbench
