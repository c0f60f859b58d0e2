// SPDX-License-Identifier: GPL-3.0-or-later
// How fast a controller really is: the shortest wait after a data write,
// and after a clear display, at which every byte still arrives. Found by
// halving a wait that works and narrowing between the last that worked and
// the first that did not, each try read back. The figure is the gap between
// two strobes as the clock saw it, so a PC that held the test up never
// makes a module look faster than it is.
#pragma once

#include <cstdint>
#include <functional>

#include "bus/Clock.h"
#include "bus/DisplayLink.h"

namespace lcdbench {

struct ReserveFigure {
  bool Found = false;  // false: bytes were lost at every wait tried
  double Micros = 0;   // the shortest gap at which every byte arrived
  // Even without any wait every byte arrived: the link itself takes longer
  // per byte than the controller, and Micros is that time.
  bool AtLinkLimit = false;
};

struct TimingReserve {
  bool Measured = false;
  ReserveFigure Write;  // after a data write
  ReserveFigure Clear;  // after a clear display
};

// Measures controller `ctrl`, which must answer through the busy flag.
// `goOn` is asked between tries; false stops the measurement (Measured stays
// false). Leaves the controller's memories written over.
TimingReserve MeasureTimingReserve(DisplayLink& link, Clock& clock, std::uint8_t ctrl,
                                   const std::function<bool()>& goOn);

}  // namespace lcdbench
