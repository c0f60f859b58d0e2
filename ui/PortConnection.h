// SPDX-License-Identifier: GPL-3.0-or-later
// What the program hands the main window about port access; the window
// never makes a backend itself.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/i2c/Pcf8574Scan.h"

namespace lcdbench {

class LineLink;
class PortIo;
class SimulatedModule;
class TracingPortIo;

struct PortConnection {
  PortIo* Port = nullptr;             // where every byte goes; required
  SimulatedModule* Module = nullptr;  // the simulated module when it is plugged in
  TracingPortIo* Trace = nullptr;     // flushed after every display command
  // Shown once after the calibration; empty: none (unless the port has no
  // access at all, which is always reported).
  QString Warning;
  // Another link than the parallel port (I2C, GPIO): the operations go there
  // and the bus stays unused.
  LineLink* Link = nullptr;
  // The link in use as settings, for the link dialog to start from.
  LinkSettings LinkInUse{};
  // Opens another link (the parallel port gives nullptr: the bus); the
  // device is released when the last copy of the pointer goes. `warning`
  // says why it cannot reach its device.
  std::function<std::shared_ptr<LineLink>(const LinkSettings& settings, QString& warning)>
      OpenLink{};
  // "Suchen": the i2c-dev buses and the expanders that answer.
  std::function<std::vector<I2cAdapterScan>()> SearchI2c{};
  // Set when the program started on another link and so has no
  // parallel-port access: makes it at `base` as the start would have (the
  // --port choice), and says where bytes go from then on. Called once.
  std::function<PortConnection(std::uint16_t base)> OpenParallelPort{};
  // Set while the simulated module stands in for a real port that could not
  // be claimed (--port auto): tries the real port at a new base address and
  // returns where bytes go from then on, or nullptr when it is still missing.
  std::function<PortIo*(std::uint16_t base)> TryRealPort = nullptr;
};

}  // namespace lcdbench
