// SPDX-License-Identifier: GPL-3.0-or-later
// Port backends for tests of the program on --port sim: real port access
// must never be asked for, and asking is a test failure.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/PortAccess.h"

namespace lcdbench {

inline PortBackends NoPortHardware() {
  PortBackends backends;
  backends.OpenPpdev = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    ADD_FAILURE() << "ppdev opened";
    return nullptr;
  };
  backends.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    ADD_FAILURE() << "direct I/O opened";
    return nullptr;
  };
  return backends;
}

}  // namespace lcdbench
