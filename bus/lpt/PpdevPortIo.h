// SPDX-License-Identifier: GPL-3.0-or-later
// Port access through Linux ppdev (/dev/parportN, group lp, no root): the
// data register through PPWDATA/PPRDATA, control bits 0-3 through PPWCONTROL,
// the direction bit through PPDATADIR; the extended control register is kept
// as a shadow value, as the kernel already keeps an ECP port in byte mode.
// The port is shared as the kernel means it: claimed at the first access of
// a command and released at its end (ReleaseDevice), so that another
// program (a second instance, the printer driver) is never locked out for a
// whole session. A claim that does not succeed within half a second (the
// port held elsewhere) drops the command's accesses and says so
// (CommandFailure); the next command tries again. At the first switch to
// input the port is checked for reading back its own latch (SPP mode).
// A device that fails is dropped at its first failing call; from then on
// writes go nowhere and reads answer as without access (NoPortAccess.h).
// Other addresses are ignored (reads 0xFF while a device is open).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/lpt/PortIo.h"

namespace lcdbench {

class PpdevSystem;  // the seam to the kernel, so tests need no device

class PpdevPortIo final : public PortIo {
 public:
  PpdevPortIo();  // the real system
  explicit PpdevPortIo(std::unique_ptr<PpdevSystem> system);
  ~PpdevPortIo() override;

  // Finds, opens and claims the device whose base address is `base`, sets
  // the idle control lines and releases it again. false, with Failure set,
  // when that is not possible.
  bool Open(std::uint16_t base);

  // How long a claim may wait for another program to give the port up.
  static constexpr std::chrono::milliseconds kClaimLimit{500};

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::optional<AccessFailure> Failure() const override;
  // ppdev and the device in use, once one has been opened.
  AccessPoint Describe() const override;
  // Opens the device of a new base now, so that a missing one is known at
  // once; a failed device is tried again.
  void UseBase(std::uint16_t base) override;
  void ReleaseDevice() override;
  std::optional<AccessFailure> CommandFailure() const override { return busy_; }
  std::optional<AccessFailure> ReadBackFailure() const override { return noTurnaround_; }

 private:
  struct Device {
    std::string entry;  // "parport0"
    std::uint16_t base;
  };

  void ScanDevices();
  const Device* FindDevice(std::uint16_t base) const;
  // The register offset of `port` from the base in use; false when the
  // address is none of its registers. Another base is reached by UseBase.
  bool Route(std::uint16_t port, std::uint16_t& offset) const;
  void WriteControl(std::uint8_t value);
  // Runs one ioctl; on failure the device is given up for good.
  bool Control(unsigned long request, void* argument, const char* name);
  // Claims the port for the command now running, unless it is claimed or
  // the claim already failed in this command; whether accesses may go.
  bool Claimed();
  // The kernel's first claim of a device leaves control at 0x0C: E of
  // controller 0 high, R/W reading, RS on the data register, and the port
  // driving the data lines against the controller. Ends that read cleanly.
  bool EndKernelReadCycle();
  void CheckTurnaround();
  void CloseDevice();
  AccessFailure Failed(AccessFailure::Step step, int error = 0, const char* call = "") const;

  std::unique_ptr<PpdevSystem> system_;
  std::vector<Device> devices_;
  bool hasBase_ = false;
  std::uint16_t base_ = 0;
  std::string path_;
  int fd_ = -1;
  bool claimed_ = false;
  bool claimTried_ = false;  // in this command: a failed claim is not retried
  bool input_ = false;       // data lines switched to input (PPDATADIR)
  bool turnaroundChecked_ = false;
  std::uint8_t data_ = 0;  // the data register as last written
  std::uint8_t ecr_;
  std::optional<AccessFailure> failure_;
  std::optional<AccessFailure> busy_;
  std::optional<AccessFailure> noTurnaround_;
};

}  // namespace lcdbench
