// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SilentControllers.h"

namespace lcdbench {

// Turns the two low bits of the mask into one German message: who is silent, which enable pins to
// check, and fixed advice around both. For 0b10 it names Controller 2 and pin 17.
QString SilentControllersText(std::uint8_t silent) {
  const bool first = (silent & 0b01) != 0;
  const bool second = (silent & 0b10) != 0;
  // Bits above the lowest two are ignored, so 0b100 gives an empty text just as 0 does.
  if (!first && !second) {
    return {};
  }
  // The user counts the controllers from 1, as the simulated display does;
  // their enables are on pins 1 and 17.
  QString who;
  QString enables;
  if (first && second) {
    who = QString::fromUtf8("Controller 1 und 2 antworten nicht");
    enables = QString::fromUtf8("E von Controller 1 an Pin 1, E von Controller 2 an Pin 17");
  } else if (first) {
    who = QString::fromUtf8("Controller 1 antwortet nicht");
    enables = QString::fromUtf8("E von Controller 1 an Pin 1");
  } else {
    who = QString::fromUtf8("Controller 2 antwortet nicht");
    enables = QString::fromUtf8("E von Controller 2 an Pin 17");
  }
  // The 5 s and 3 ms are written out here, not formatted from constants as PortStatus does, so a
  // changed wait limit does not reach this text.
  return who +
         QString::fromUtf8(
             ": das Busy-Flag war nach 5 s noch gesetzt. Die weiteren Bytes dieses Befehls "
             "gingen ohne Abfrage mit der festen Wartezeit von 3 ms hinaus.\n\n"
             "Prüfen Sie die Verdrahtung (") +
         enables +
         QString::fromUtf8(
             ", R/W an Pin 16, DB7 an Pin 9) und die Versorgung des Displays. Kann die "
             "Schnittstelle nicht zurücklesen, schalten Sie unter „Druckerschnittstelle“ "
             "„Bidirektional“ aus.");
}

}  // namespace lcdbench
