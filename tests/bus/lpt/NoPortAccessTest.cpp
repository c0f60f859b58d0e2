// SPDX-License-Identifier: GPL-3.0-or-later
// Every backend without port access answers a read alike: "ready". A bus in
// bidirectional mode over such a backend then never runs into its 5 s limit.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NoPortAccess.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/PpdevPortIo.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/fixtures/FakeClock.h"

#ifdef LCDBENCH_HAVE_DIRECT_IO
#include "bus/lpt/DirectIoSystem.h"
#include "bus/lpt/DirectPortIo.h"
#endif

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

#ifdef LCDBENCH_HAVE_DIRECT_IO
// A kernel that refuses every permission; its port instructions must never run.
class RefusingDirectIoSystem final : public DirectIoSystem {
 public:
  // Like the fake ppdev kernel, a refusal is a negative errno, here -EPERM, so a backend that asks
  // for ports gets none.
  int Ioperm(std::uint16_t, std::uint16_t, bool) override { return -EPERM; }
  int Iopl(int) override { return -EPERM; }
  void Outb(std::uint16_t, std::uint8_t) override { ADD_FAILURE() << "outb without access"; }
  std::uint8_t Inb(std::uint16_t) override {
    ADD_FAILURE() << "inb without access";
    // Differs from the 0x00 that the tests expect and has the busy bit set, so a value passed on
    // from here would also fail the comparison.
    return 0xFF;
  }
};
#endif

struct NoAccessCase {
  const char* name;
  // Makes the backend; `kernel` outlives it.
  std::function<std::unique_ptr<PortIo>(FakeKernel& kernel)> make;
};

void PrintTo(const NoAccessCase& c, std::ostream* out) {
  *out << c.name;
}

class NoPortAccessTest : public ::testing::TestWithParam<NoAccessCase> {
 protected:
  // A fixture member, because FakePpdevSystem keeps a reference to it: the backend is a local of
  // the test body and is destroyed first.
  FakeKernel kernel;
};

TEST_P(NoPortAccessTest, EveryRegisterReadsReady) {
  std::unique_ptr<PortIo> port = GetParam().make(kernel);
  // Without this precondition the reads below could come from an opened port and would say nothing
  // about the fallback value.
  ASSERT_FALSE(port->PortDriverStarted());
  // Data, control and extended control register of base 0x378, then a base that no case opens.
  for (std::uint16_t address : {0x378, 0x37A, 0x77A, 0x278}) {
    EXPECT_EQ(port->PortReadByte(address), kNoAccessRead) << std::hex << address;
  }
  // Pins the value itself: with bit 7 set the comparisons above would still pass, but the bus
  // would poll a busy controller.
  EXPECT_EQ(kNoAccessRead, 0x00);
}

TEST_P(NoPortAccessTest, BidirectionalByteCostsNoTimeout) {
  std::unique_ptr<PortIo> port = GetParam().make(kernel);
  FakeClock clock;
  DisplayBus bus(*port, clock);
  bus.Apply({.LptBidir = true});
  bus.BeginCommand();
  // Alternates controllers 0 and 1, so both are polled; a single timeout would take 5 s and mark
  // its controller silent.
  for (int i = 0; i < 10; ++i) {
    bus.SendData(0x41, static_cast<std::uint8_t>(i % 2));
  }
  EXPECT_LT(clock.Current, 1ms);
  EXPECT_EQ(bus.SilentControllers(), 0);
}

std::vector<NoAccessCase> Cases() {
  std::vector<NoAccessCase> cases = {
      {"none",
       [](FakeKernel&) -> std::unique_ptr<PortIo> {
         return std::make_unique<NullPortIo>(AccessFailure{});
       }},
      {"ppdev without a device",
       [](FakeKernel& kernel) -> std::unique_ptr<PortIo> {
         auto port = std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
         port->Open(0x378);
         return port;
       }},
      {"ppdev refused",
       [](FakeKernel& kernel) -> std::unique_ptr<PortIo> {
         // Decimal, as the fake's base-addr file: 888 is 0x378 and 1912 is 0x778, so the address
         // matches and the refusal comes from the open.
         kernel.Entries["parport0"] = "888\t1912\n";
         kernel.OpenError = EACCES;
         auto port = std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
         port->Open(0x378);
         return port;
       }},
  };
#ifdef LCDBENCH_HAVE_DIRECT_IO
  cases.push_back({"direct refused", [](FakeKernel&) -> std::unique_ptr<PortIo> {
                     auto port =
                         std::make_unique<DirectPortIo>(std::make_unique<RefusingDirectIoSystem>());
                     port->Open(0x378);
                     return port;
                   }});
  // No Open() here: the answer must hold before the first attempt too.
  cases.push_back({"direct not yet opened", [](FakeKernel&) -> std::unique_ptr<PortIo> {
                     return std::make_unique<DirectPortIo>(
                         std::make_unique<RefusingDirectIoSystem>());
                   }});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Backends, NoPortAccessTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<NoAccessCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // GoogleTest rejects spaces in test names, so "ppdev refused" becomes
                             // "ppdev_refused"; names must stay distinct after this. The cast
                             // keeps a negative char out of isalnum, where it is undefined.
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace lcdbench
