// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CountingLink.h"

namespace lcdbench {
namespace {

// A byte for any other controller number reaches none (the bus writes
// nothing for it), so it is not counted as sent.
bool Reaches(std::uint8_t ctrl) {
  return ctrl <= 1;
}

}  // namespace

void CountingLink::InitialiseInterface(std::uint8_t functionSet) {
  count_.InterfaceReset = true;
  inner_.InitialiseInterface(functionSet);
}

void CountingLink::PutCommand(std::uint8_t value, std::uint8_t ctrl) {
  count_.Instructions += Reaches(ctrl) ? 1 : 0;
  inner_.PutCommand(value, ctrl);
}

void CountingLink::SendCommand(std::uint8_t value, std::uint8_t ctrl) {
  count_.Instructions += Reaches(ctrl) ? 1 : 0;
  inner_.SendCommand(value, ctrl);
}

void CountingLink::SendData(std::uint8_t value, std::uint8_t ctrl) {
  count_.DataBytes += Reaches(ctrl) ? 1 : 0;
  inner_.SendData(value, ctrl);
}

void CountingLink::PutData(std::uint8_t value, std::uint8_t ctrl) {
  count_.DataBytes += Reaches(ctrl) ? 1 : 0;
  inner_.PutData(value, ctrl);
}

}  // namespace lcdbench
