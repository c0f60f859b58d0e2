// SPDX-License-Identifier: GPL-3.0-or-later
// Why a backend has no access to its device, as a value: which backend, what
// failed, the error number, the device and the address. The backends only
// report it; the words a person reads are made in ui/ (AccessFailureText).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lcdbench {

// The kinds of access to a module.
enum class AccessBackend { Ppdev, Direct, I2c, Gpio, Simulated, None };

// What the bytes go through, as a value: the kind of access, its device file
// (empty while none is open) and, on I2C, the expander's address. ui/ names
// it for the user (AccessPointText).
struct AccessPoint {
  AccessBackend Of = AccessBackend::None;
  std::string Path;
  std::uint16_t Address = 0;

  bool operator==(const AccessPoint&) const = default;
};

struct AccessFailure {
  using Backend = AccessBackend;
  enum class Step {
    NotOpened,         // nothing opened yet
    NotFound,          // no parallel port has the base Address; Found lists those there are
    Open,              // opening Path failed with Errno
    Claim,             // the parallel port at Path could not be claimed (Errno)
    Busy,              // another program held the parallel port at Path past the wait limit
    SetControlLines,   // the idle control lines could not be set
    Refused,           // Call refused direct access to Address
    SelectAddress,     // Address could not be selected on the I2C adapter Path
    NoAnswer,          // no device acknowledged at Address
    FirstWrite,        // the first write to Address failed
    RequestLine,       // the GPIO line Line of Path could not be requested
    Access,            // Call failed on the open device, which is then given up
    NoTurnaround,      // the port at Path reads back its own data latch: no read-back
    AdapterFunctions,  // the I2C adapter Path has neither plain I2C nor SMBus byte transfers
    Unavailable,       // this kind of access does not exist on this system
  };
  // A parallel port the kernel lists: "parport0" at its base address.
  struct FoundPort {
    std::string Entry;
    std::uint16_t Base = 0;
    bool operator==(const FoundPort&) const = default;
  };

  Backend Of = Backend::None;
  Step What = Step::NotOpened;
  int Errno = 0;              // 0 where no system call failed
  std::string Path;           // "/dev/parport0", "/dev/i2c-1", "/dev/gpiochip0"
  std::uint16_t Address = 0;  // the port base or the I2C address
  std::string Call;           // the failing call: "PPWDATA", "ioperm", ...
  int Line = -1;              // the GPIO line
  std::vector<FoundPort> Found;

  bool operator==(const AccessFailure&) const = default;

  static AccessFailure Make(Backend of, Step what, int error = 0, std::string path = {},
                            std::uint16_t address = 0, std::string call = {}) {
    AccessFailure failure;
    failure.Of = of;
    failure.What = what;
    failure.Errno = error;
    failure.Path = std::move(path);
    failure.Address = address;
    failure.Call = std::move(call);
    return failure;
  }
};

}  // namespace lcdbench
