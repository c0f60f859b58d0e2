// SPDX-License-Identifier: GPL-3.0-or-later
// Port access through Linux ppdev (/dev/parportN, group lp, no root): the
// data register through PPWDATA/PPRDATA, control bits 0-3 through PPWCONTROL,
// the direction bit through PPDATADIR; the extended control register is kept
// as a shadow value, as the kernel already keeps an ECP port in byte mode.
// A device that fails is dropped at its first failing call; from then on
// writes go nowhere and reads answer as without access (NoPortAccess.h).
// Other addresses are ignored (reads 0xFF while a device is open).
#pragma once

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

  // Finds, opens and claims the device whose base address is `base`. false,
  // with Failure set, when that is not possible.
  bool Open(std::uint16_t base);

  void PortWriteByte(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t PortReadByte(std::uint16_t port) override;
  bool PortDriverStarted() const override;
  std::optional<AccessFailure> Failure() const override;
  // ppdev and the device in use, once one has been opened.
  AccessPoint Describe() const override;
  // Opens the device of a new base now, so that a missing one is known at
  // once; a failed device is tried again.
  void UseBase(std::uint16_t base) override;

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
  void CloseDevice();
  AccessFailure Failed(AccessFailure::Step step, int error = 0, const char* call = "") const;

  std::unique_ptr<PpdevSystem> system_;
  std::vector<Device> devices_;
  bool hasBase_ = false;
  std::uint16_t base_ = 0;
  std::string path_;
  int fd_ = -1;
  bool claimed_ = false;
  bool input_ = false;  // data lines switched to input (PPDATADIR)
  std::uint8_t ecr_;
  std::optional<AccessFailure> failure_;
};

}  // namespace lcdbench
