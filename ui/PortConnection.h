// What the program hands the main window about port access; the window
// never makes a backend itself.
#pragma once

#include <QString>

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
};

}  // namespace lcdbench
