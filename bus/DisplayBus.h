// Carries instruction and data bytes to one of two HD44780 controllers on the
// parallel port: control-line strobes, the ready wait (busy flag or a fixed
// delay) and a millisecond delay made from a calibrated busy loop.
// The bus raises nothing: a controller that stays busy is given up on after
// 5 s, the byte is written anyway, and the controller is only named in
// SilentControllers for the window to say.
#pragma once

#include <cstdint>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"
#include "bus/ParallelPortWiring.h"
#include "bus/PortIo.h"
#include "bus/PortSettings.h"

namespace lcdbench {

class DisplayBus final : public DisplayLink {
 public:
  DisplayBus(PortIo& port, Clock& clock) : port_(&port), clock_(&clock) {}

  // Base I/O address: data register at base, control at base + 2,
  // extended control at base + 0x402.
  std::uint16_t LptAddress = lpt::kDefaultBase;
  // true: readiness from the busy flag; false: a fixed 3 ms delay.
  bool LptBidir = false;
  // Delay-loop iterations per millisecond; 0 until CalibrateDelay has run.
  std::int64_t LoopsPerMs = 0;
  // Work counter of the delay loop.
  std::int64_t LoopCounter = 0;

  // The port settings in use, and new ones, which take effect with the next
  // byte.
  PortSettings Settings() const { return {LptAddress, LptBidir}; }
  void Apply(const PortSettings& settings) {
    LptAddress = settings.LptAddress;
    LptBidir = settings.LptBidir;
  }

  void CalibrateDelay();
  // `count` runs of the calibrated loop, and never less than `count` ms on
  // the clock; at most about 5 s. Returns at once before calibration.
  void WaitMs(std::int32_t count) override;
  void WaitReady(std::uint8_t ctrl);
  // The three function-set pairs of the 8-bit reset, 5 ms and 1 ms apart.
  void InitialiseInterface(std::uint8_t functionSet) override;
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override;
  void SendData(std::uint8_t value, std::uint8_t ctrl) override;

  // Read-back needs the bidirectional mode and a port that can be reached.
  bool CanReadBack() const override { return LptBidir && port_->PortDriverStarted(); }
  std::uint8_t ReadStatus(std::uint8_t ctrl) override;
  std::uint8_t ReadData(std::uint8_t ctrl) override;

  // A controller whose busy flag is still set at the 5 s limit is marked
  // silent: its further waits up to the next BeginCommand are the fixed
  // 3 ms, its bytes are still sent.
  void BeginCommand() override;
  std::uint8_t SilentControllers() const override;

  // The port the next byte goes to.
  void SetPort(PortIo& port) { port_ = &port; }
  PortIo& Port() const { return *port_; }

 private:
  void UseByteMode();
  // One read of a controller register with the given control values.
  std::uint8_t ReadRegister(std::uint8_t idle, std::uint8_t enable0, std::uint8_t enable1,
                            std::uint8_t ctrl);

  // Bit c for controller c (0 or 1); 0 for any other number.
  static std::uint8_t ControllerBit(std::uint8_t ctrl);

  PortIo* port_;
  Clock* clock_;
  std::uint8_t silent_ = 0;  // controllers that timed out since BeginCommand
};

}  // namespace lcdbench
