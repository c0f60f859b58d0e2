// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/DataLineFaults.h"

#include <algorithm>
#include <bit>

namespace lcdbench {

// Merges shorted line pairs into disjoint bit masks, from which DataLinesAtPins settles one level
// per net. Pairs outside 0-7 or joining a line to itself are skipped. Because no two nets share a
// line, neither their order nor that of the pairs changes the levels.
std::vector<std::uint8_t> ShortedNets(const LineShorts& shorts) {
  std::vector<std::uint8_t> nets;
  for (const auto& [a, b] : shorts) {
    if (a < 0 || a > 7 || b < 0 || b > 7 || a == b) {
      continue;
    }
    auto joined = static_cast<std::uint8_t>((1u << a) | (1u << b));
    // Every net the new pair touches melts into one.
    for (auto net = nets.begin(); net != nets.end();) {
      // With nets 0x03 and 0x0C, the pair 1-2 (0x06) grows to 0x07, then to 0x0F.
      if ((*net & joined) != 0) {
        joined |= *net;
        net = nets.erase(net);
      } else {
        ++net;
      }
    }
    nets.push_back(joined);
  }
  std::sort(nets.begin(), nets.end(), [](std::uint8_t x, std::uint8_t y) {
    return std::countr_zero(x) < std::countr_zero(y);
  });
  return nets;
}

std::uint8_t DataLinesAtPins(std::uint8_t driven, std::uint8_t stuckLow, std::uint8_t stuckHigh,
                             const LineShorts& shorts) {
  auto levels = static_cast<std::uint8_t>((driven & ~stuckLow) | stuckHigh);
  for (const std::uint8_t net : ShortedNets(shorts)) {
    bool high = false;
    if ((stuckHigh & net) != 0) {
      high = true;
    } else if ((stuckLow & net) != 0) {
      high = false;
    } else {
      // Driving 0x01 onto net 0x03 leaves both lines low.
      high = (driven & net) == net;
    }
    levels = static_cast<std::uint8_t>(high ? levels | net : levels & ~net);
  }
  return levels;
}

}  // namespace lcdbench
