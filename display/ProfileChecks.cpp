#include "display/ProfileChecks.h"

#include <algorithm>

namespace lcdbench {
namespace {

constexpr std::uint8_t kOneLineEnd = 0x4F;
constexpr std::uint8_t kFirstLineEnd = 0x27;
constexpr std::uint8_t kSecondLineBegin = 0x40;
constexpr std::uint8_t kSecondLineEnd = 0x67;

}  // namespace

bool IsDefinedDdramAddress(std::uint8_t address, bool twoLines) {
  if (!twoLines) {
    return address <= kOneLineEnd;
  }
  return address <= kFirstLineEnd || (address >= kSecondLineBegin && address <= kSecondLineEnd);
}

bool GeometryFitsTables(std::int64_t columns, std::int64_t rows) {
  return columns >= 1 && rows >= 1 && columns <= kTablePositions && rows <= kTablePositions &&
         columns * rows <= kTablePositions;
}

int UsedPositions(const DisplayProfile& profile) {
  if (profile.TxtResX <= 0 || profile.TxtResY <= 0) {
    return 0;
  }
  return static_cast<int>(
      std::min<std::int64_t>(std::int64_t{profile.TxtResX} * profile.TxtResY, kTablePositions));
}

std::vector<int> PositionsOutsideAddressMap(const DisplayProfile& profile) {
  std::vector<int> outside;
  const bool twoLines = (profile.DispInit & kFunctionSetTwoLines) != 0;
  const int used = UsedPositions(profile);
  for (int p = 0; p < used; ++p) {
    const bool written = profile.CharCtrl[p] <= 1;
    if (written && !IsDefinedDdramAddress(profile.CharAdr[p], twoLines)) {
      outside.push_back(p);
    }
  }
  return outside;
}

}  // namespace lcdbench
