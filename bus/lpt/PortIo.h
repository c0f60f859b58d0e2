// SPDX-License-Identifier: GPL-3.0-or-later
// The seam to the hardware: byte access to absolute 16-bit I/O addresses.
// Backends: ppdev, direct I/O, the simulated module, none, and a tracing
// decorator. The display bus relies on nothing but the access itself,
// performed before the call returns and in call order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bus/AccessFailure.h"

namespace lcdbench {

class PortIo {
 public:
  virtual ~PortIo() = default;

  virtual void PortWriteByte(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t PortReadByte(std::uint16_t port) = 0;
  // Whether port access is available. When false, writes have no effect and
  // reads return no meaningful value.
  virtual bool PortDriverStarted() const = 0;
  // Why access is not available; none when it is (or when nothing is known).
  virtual std::optional<AccessFailure> Failure() const { return std::nullopt; }
  // What the bytes go through: the kind of access and its device, without
  // the port address; AccessBackend::None for none.
  virtual AccessPoint Describe() const { return {}; }
  // The port address in use has changed: the backend moves to it (ppdev
  // opens the device of that base, direct I/O asks for its registers, the
  // simulated module answers there).
  virtual void UseBase(std::uint16_t /*base*/) {}

  // A command is over: a backend that shares its device with other programs
  // gives it back until its next access (ppdev releases its claim).
  virtual void ReleaseDevice() {}
  // What kept the accesses since the last ReleaseDevice from the device,
  // although it is open (another program held the port); none when nothing.
  virtual std::optional<AccessFailure> CommandFailure() const { return std::nullopt; }
  // Why the data lines cannot be read back although the port answers (it
  // reads back its own latch: a port in SPP mode); none while they can, or
  // before anything was read.
  virtual std::optional<AccessFailure> ReadBackFailure() const { return std::nullopt; }
};

}  // namespace lcdbench
