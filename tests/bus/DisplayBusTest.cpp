// Smoke test that keeps the bus test program alive; the full bus tests live
// beside it.
#include <gtest/gtest.h>

#include "bus/DisplayBus.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

TEST(DisplayBusStrobe, PutCommandToController1WritesByteThenStrobe) {
  RecordingPortIo port;
  FakeClock clock;
  DisplayBus bus(port, clock);
  bus.PutCommand(0x38, 1);
  const std::vector<PortAccess> expected = {PortAccess::W(0x378, 0x38), PortAccess::W(0x37A, 0x0B),
                                            PortAccess::W(0x37A, 0x03), PortAccess::W(0x37A, 0x0B)};
  EXPECT_EQ(port.Accesses, expected);
}

}  // namespace
}  // namespace lcdbench
