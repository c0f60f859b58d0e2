// SPDX-License-Identifier: GPL-3.0-or-later
// The link of the program as main() makes it from a command line, for tests
// of the program on the simulated links: real hardware must never be asked
// for, and asking is a test failure.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <memory>

#include "app/LinkChoice.h"
#include "app/Options.h"
#include "app/TraceFiles.h"
#include "bus/gpio/GpioSystem.h"
#include "bus/i2c/I2cSystem.h"
#include "bus/lpt/PortIo.h"
#include "link/LinkInUse.h"

namespace lcdbench {

inline LinkSystems NoPortHardware() {
  LinkSystems systems;
  systems.OpenPpdev = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    ADD_FAILURE() << "ppdev opened";
    return nullptr;
  };
  systems.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
    ADD_FAILURE() << "direct I/O opened";
    return nullptr;
  };
  systems.MakeI2c = []() -> std::unique_ptr<I2cSystem> {
    ADD_FAILURE() << "i2c-dev opened";
    return nullptr;
  };
  systems.MakeGpio = []() -> std::unique_ptr<GpioSystem> {
    ADD_FAILURE() << "libgpiod opened";
    return nullptr;
  };
  return systems;
}

// The link `arguments` (after the program's name) choose, with the trace
// file they name, as the program starts it.
inline std::unique_ptr<LinkInUse> StartLink(const QStringList& arguments,
                                            const std::filesystem::path& settings, Clock& clock,
                                            LinkSystems systems = NoPortHardware()) {
  const OptionsOutcome options = ParseOptions(QStringList{QStringLiteral("lcdbench")} + arguments);
  EXPECT_TRUE(options.Run) << options.Error.toStdString();
  if (!options.Run) {
    return nullptr;
  }
  TraceFiles traces = OpenTraceFiles(*options.Run, clock);
  EXPECT_TRUE(traces.Error.isEmpty()) << traces.Error.toStdString();
  auto link = std::make_unique<LinkInUse>(
      StartOf(*options.Run, ChooseLink(*options.Run, settings), settings), std::move(systems),
      clock, std::move(traces.Text), std::move(traces.Vcd));
  link->SetSimFaults(options.Run->SimFault);
  return link;
}

}  // namespace lcdbench
