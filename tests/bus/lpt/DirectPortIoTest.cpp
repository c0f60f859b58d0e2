// SPDX-License-Identifier: GPL-3.0-or-later
// The direct I/O backend against a fake kernel: which permission calls a base
// needs, the register mapping, and refusal.
#ifdef LCDBENCH_HAVE_DIRECT_IO

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bus/lpt/DirectIoSystem.h"
#include "bus/lpt/DirectPortIo.h"

namespace lcdbench {
namespace {

using Log = std::vector<std::string>;

// Tests DirectPortIo with a fake system that logs each permission call and port access as text, so
// that no real port is touched. Opening a base asks for its three registers (base, base + 2 and
// base + 0x402); after that, reads and writes of those registers alone pass through. The tests
// then follow what happens to access when the kernel refuses, when a port is reopened and when
// UseBase moves it.
AccessFailure Refusal(std::uint16_t base, const char* call, int error) {
  return AccessFailure::Make(AccessBackend::Direct, AccessFailure::Step::Refused, error, {}, base,
                             call);
}

// State of the fake kernel, kept outside the fake system because the port owns that object. Tests
// set the errors as positive errno values, which the fake returns negated, and read Calls
// afterwards.
struct FakeIo {
  int IopermError = 0;
  int IoplError = 0;
  std::uint8_t In = 0x00;
  Log Calls;
};

std::string Line(const char* what, unsigned port, unsigned value) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %04X %02X", what, port, value);
  return text;
}

class FakeDirectIoSystem final : public DirectIoSystem {
 public:
  explicit FakeDirectIoSystem(FakeIo& io) : io_(io) {}
  int Ioperm(std::uint16_t from, std::uint16_t count, bool on) override {
    // Logged before the result is known, so refused calls show up in Calls too.
    io_.Calls.push_back(Line("ioperm", from, count) + (on ? " on" : " off"));
    return -io_.IopermError;
  }
  int Iopl(int level) override {
    io_.Calls.push_back("iopl " + std::to_string(level));
    return -io_.IoplError;
  }
  void Outb(std::uint16_t port, std::uint8_t value) override {
    io_.Calls.push_back(Line("outb", port, value));
  }
  std::uint8_t Inb(std::uint16_t port) override {
    io_.Calls.push_back(Line("inb", port, io_.In));
    return io_.In;
  }

 private:
  FakeIo& io_;
};

class DirectPortIoTest : public ::testing::Test {
 protected:
  FakeIo io;  // declared first: the port's fake system refers to it
  DirectPortIo port{std::make_unique<FakeDirectIoSystem>(io)};
};

struct PermissionCase {
  std::uint16_t base;
  Log calls;
};

// GoogleTest finds this by its name and uses it to show the parameter in messages.
void PrintTo(const PermissionCase& c, std::ostream* out) {
  *out << "base " << std::hex << c.base;
}

class PermissionTest : public DirectPortIoTest,
                       public ::testing::WithParamInterface<PermissionCase> {};

// ioperm reaches ports up to 0x3FF; beyond that iopl is needed, and it is asked for once however
// many registers lie there. With base 0x3FE, base + 2 is 0x400, so only the base itself gets an
// ioperm. Addresses are 16 bits wide: 0xFFFF + 2 wraps to 0x0001, and 0xFC00 + 0x402 to 0x0002.
TEST_P(PermissionTest, IopermUpTo3FFAndIoplAbove) {
  EXPECT_TRUE(port.Open(GetParam().base));
  EXPECT_EQ(io.Calls, GetParam().calls);
  EXPECT_TRUE(port.PortDriverStarted());
  EXPECT_EQ(port.Failure(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, PermissionTest,
    ::testing::Values(
        // The extended control register (base + 0x402) lies above 0x3FF.
        PermissionCase{0x378, {"ioperm 0378 01 on", "ioperm 037A 01 on", "iopl 3"}},
        PermissionCase{0x3FD, {"ioperm 03FD 01 on", "ioperm 03FF 01 on", "iopl 3"}},
        PermissionCase{0x3FE, {"ioperm 03FE 01 on", "iopl 3"}}, PermissionCase{0xE000, {"iopl 3"}},
        // Near the top the addresses wrap to low ones.
        PermissionCase{0xFFFF, {"ioperm 0001 01 on", "iopl 3"}},
        PermissionCase{0xFC00, {"ioperm 0002 01 on", "iopl 3"}}));

TEST_F(DirectPortIoTest, RegistersOfTheBaseMapToOutbAndInb) {
  ASSERT_TRUE(port.Open(0x378));
  io.Calls.clear();
  io.In = 0x80;
  port.PortWriteByte(0x378, 0x41);
  port.PortWriteByte(0x37A, 0x2F);
  // 0x77A is 0x378 + 0x402, the extended control register.
  port.PortWriteByte(0x77A, 0x35);
  EXPECT_EQ(port.PortReadByte(0x378), 0x80);
  EXPECT_EQ(port.PortReadByte(0x77A), 0x80);
  EXPECT_EQ(io.Calls,
            (Log{"outb 0378 41", "outb 037A 2F", "outb 077A 35", "inb 0378 80", "inb 077A 80"}));
}

TEST_F(DirectPortIoTest, AddressesOutsideTheGrantedRegistersAreNeverTouched) {
  ASSERT_TRUE(port.Open(0x378));
  io.Calls.clear();
  // Includes the close neighbours 0x379 and 0x37B, another base's registers, and 0x778, which is
  // base + 0x400. An open port answers 0xFF for them, unlike the 0x00 of a port without access.
  for (std::uint16_t address : {0x379, 0x37B, 0x278, 0x27A, 0x80, 0x778}) {
    port.PortWriteByte(address, 0x00);
    EXPECT_EQ(port.PortReadByte(address), 0xFF);
  }
  EXPECT_TRUE(io.Calls.empty());
}

TEST_F(DirectPortIoTest, NothingIsTouchedBeforeOpen) {
  port.PortWriteByte(0x378, 0x41);
  EXPECT_EQ(port.PortReadByte(0x378), 0x00);  // "ready", as every backend without access
  EXPECT_TRUE(io.Calls.empty());
  EXPECT_FALSE(port.PortDriverStarted());
  ASSERT_TRUE(port.Failure().has_value());
  EXPECT_EQ(port.Failure()->What, AccessFailure::Step::NotOpened);
}

TEST_F(DirectPortIoTest, RefusedIopermIsReportedAndGivesNoAccess) {
  io.IopermError = EPERM;
  EXPECT_FALSE(port.Open(0x378));
  EXPECT_FALSE(port.PortDriverStarted());
  EXPECT_EQ(port.Failure(), Refusal(0x378, "ioperm", EPERM));
  io.Calls.clear();
  port.PortWriteByte(0x378, 0x41);
  EXPECT_EQ(port.PortReadByte(0x378), 0x00);
  EXPECT_TRUE(io.Calls.empty());
}

TEST_F(DirectPortIoTest, RefusedIoplIsReportedToo) {
  io.IoplError = EPERM;
  // All registers of 0xE000 lie above 0x3FF, so iopl is the first and only call that can be
  // refused.
  EXPECT_FALSE(port.Open(0xE000));
  EXPECT_EQ(port.Failure(), Refusal(0xE000, "iopl", EPERM));
}

TEST_F(DirectPortIoTest, RefusedReopenLeavesNoAccessToTheOldBase) {
  ASSERT_TRUE(port.Open(0x378));
  // Set after the first open has succeeded, so only the move to 0x278 is refused. The old base
  // must be given up as well, or writes would go on reaching a port the caller has left.
  io.IopermError = EPERM;
  EXPECT_FALSE(port.Open(0x278));
  io.Calls.clear();
  port.PortWriteByte(0x378, 0x41);
  port.PortWriteByte(0x278, 0x41);
  EXPECT_TRUE(io.Calls.empty());
}

TEST_F(DirectPortIoTest, UseBaseOfANewAddressAsksForItsRegistersAndUsesThem) {
  ASSERT_TRUE(port.Open(0x378));
  io.Calls.clear();
  port.UseBase(0x278);
  port.PortWriteByte(0x278, 0x41);
  port.PortWriteByte(0x378, 0x42);
  // The write to 0x378 is missing from the log: once the base has moved, the old registers count
  // as outside.
  EXPECT_EQ(io.Calls, (Log{"ioperm 0278 01 on", "ioperm 027A 01 on", "iopl 3", "outb 0278 41"}));
  EXPECT_TRUE(port.PortDriverStarted());
}

TEST_F(DirectPortIoTest, UseBaseOfTheSameAddressAsksForNothing) {
  ASSERT_TRUE(port.Open(0x378));
  io.Calls.clear();
  port.UseBase(0x378);
  // The base is already open, so repeating it costs no permission call and keeps the access.
  EXPECT_TRUE(io.Calls.empty());
  EXPECT_TRUE(port.PortDriverStarted());
}

TEST_F(DirectPortIoTest, RefusedUseBaseReportsWhy) {
  ASSERT_TRUE(port.Open(0x378));
  io.IoplError = EPERM;
  // UseBase returns nothing, so a refusal shows only in PortDriverStarted and Failure. Both ioperm
  // calls succeed here; the refused iopl alone is enough to lose access.
  port.UseBase(0x278);
  EXPECT_FALSE(port.PortDriverStarted());
  EXPECT_EQ(port.Failure(), Refusal(0x278, "iopl", EPERM));
}

}  // namespace
}  // namespace lcdbench

#endif  // LCDBENCH_HAVE_DIRECT_IO
