// SPDX-License-Identifier: GPL-3.0-or-later
// Where links are made: one entry per kind of link, from its settings. A new
// kind (a USB adapter, say) is a folder of its own in bus/, an OpenLink of
// its own here and one entry in MakeLink; nothing above link/ changes.
#pragma once

#include <memory>

#include "bus/Clock.h"
#include "bus/LinkSettings.h"
#include "bus/TraceEvents.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/PortChoice.h"
#include "link/LinkSystems.h"
#include "link/OpenLink.h"

namespace lcdbench {

// What every link is made with.
struct LinkMaking {
  const LinkSystems& Systems;
  TraceHub& Trace;
  Clock& Time;
  // The parallel port's: its bus, and how it is reached (--port).
  DisplayBus& Bus;
  PortOption Port;
};

// The link `settings` name, opened; it is returned also when it could not
// reach its device, so that its description says why.
std::unique_ptr<OpenLink> MakeLink(const LinkSettings& settings, const LinkMaking& making);

}  // namespace lcdbench
