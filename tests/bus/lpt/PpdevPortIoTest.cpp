// SPDX-License-Identifier: GPL-3.0-or-later
// The ppdev backend against a fake kernel: finding the device, the register
// mapping, and what every failure leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/PpdevPortIo.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;
using Step = AccessFailure::Step;
using Found = std::vector<AccessFailure::FoundPort>;

// What the backend reports for a failure at the device of 0x378.
AccessFailure Ppdev(Step step, int error, const char* call = "") {
  // The device and address are fixed, so this fits only failures of parport1. Call stays empty
  // unless the failing step is a later access, where the name of the ioctl is part of what is
  // compared.
  return AccessFailure::Make(AccessBackend::Ppdev, step, error, "/dev/parport1", 0x378, call);
}

// Opening: the claim, the end of the read cycle the kernel's first claim
// leaves (control 0x0C: E of controller 0 high, R/W reading, the data lines
// driven), the idle lines, and the port given back until the first command.
Log Opening(const std::string& device) {
  // The order ends a read without a clash on the data lines. PPDATADIR 1 stops the port driving
  // them; 0D sets bit 0, which lowers E of controller 0 while bit 2 still says read; 0B clears bit
  // 2 and sets bit 1, the idle state for writing. Only then does PPDATADIR 0 let the port drive
  // again.
  return {"open " + device, "PPCLAIM",     "PPDATADIR 1", "PPWCONTROL 0D",
          "PPWCONTROL 0B",  "PPDATADIR 0", "PPRELEASE"};
}
const Log kOpened1 = Opening("/dev/parport1");

// Each port made in a test acts on the one kernel of the fixture, so its log, scripted errors and
// descriptor count can still be examined after a port is destroyed or a second one is opened.
class PpdevPortIoTest : public ::testing::Test {
 protected:
  PpdevPortIoTest() {
    // The first number is the base in decimal: 632 is 0x278 and 888 is 0x378. The second is that
    // base plus 0x400, for example 888 + 1024 = 1912. "default" holds a matching base on purpose,
    // so a search by contents alone would pick it.
    kernel.Entries = {{"default", "888\n"},  // not a port, whatever it holds
                      {"parport0", "632\t1656\n"},
                      {"parport1", "888\t1912\n"}};
  }
  // The port owns its system object but not the kernel behind it. Nothing is opened yet, so a test
  // can still set errors or entries on the kernel before calling Open.
  std::unique_ptr<PpdevPortIo> Make() {
    return std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
  }
  // A port open at 0x378, claimed for a command and its data lines turned
  // around once (which checks that it does not read its own latch), with
  // its log cleared.
  std::unique_ptr<PpdevPortIo> Opened() {
    // The port comes back still claimed. That is why logs taken from it hold no PPCLAIM for the
    // first access, and why closing it starts with PPRELEASE.
    auto port = Make();
    // EXPECT is needed here because the fatal ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(port->Open(0x378));
    // Bit 5 of 0x2F turns the lines to input and sets off the one-time latch check; 0x0B turns
    // them back to output. Without this pair, the first turnaround in a test would add the check's
    // PPWDATA and PPRDATA calls to the expected log.
    port->PortWriteByte(0x37A, 0x2F);
    port->PortWriteByte(0x37A, 0x0B);
    kernel.Log.clear();
    return port;
  }

  FakeKernel kernel;
};

TEST_F(PpdevPortIoTest, OpensTheDeviceWhoseBaseMatchesEndsTheKernelsReadCycleAndGivesItBack) {
  auto port = Make();
  EXPECT_TRUE(port->Open(0x378));
  EXPECT_EQ(kernel.Log, kOpened1);
  EXPECT_TRUE(port->PortDriverStarted());
  EXPECT_EQ(port->Failure(), std::nullopt);

  // The first port stays open meanwhile. Clearing the shared log makes entry 0 the second port's
  // own open call.
  auto second = Make();
  kernel.Log.clear();
  EXPECT_TRUE(second->Open(0x278));
  ASSERT_FALSE(kernel.Log.empty());
  EXPECT_EQ(kernel.Log[0], "open /dev/parport0");
  // The user is told which device the bytes go through.
  EXPECT_EQ(second->Describe(), (AccessPoint{AccessBackend::Ppdev, "/dev/parport0", 0}));
  EXPECT_EQ(Make()->Describe(), (AccessPoint{AccessBackend::Ppdev, "", 0}))
      << "no device opened yet";
}

TEST_F(PpdevPortIoTest, DestructorReleasesAndCloses) {
  // Resetting the temporary pointer destroys the port at once, while it still holds the claim from
  // Opened. The release therefore has to come before the close.
  Opened().reset();
  EXPECT_EQ(kernel.Log, (Log{"PPRELEASE", "close"}));
  EXPECT_EQ(kernel.OpenFds, 0);
}

struct BaseAddrCase {
  const char* contents;
  bool found;
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// the type. It makes a failing case show its contents instead of the raw bytes of the struct.
void PrintTo(const BaseAddrCase& c, std::ostream* out) {
  *out << '"' << c.contents << '"';
}

// The fixture is already a Test, so the parameter comes in through WithParamInterface rather than
// TestWithParam, which would bring in a second Test base.
class BaseAddrTest : public PpdevPortIoTest, public ::testing::WithParamInterface<BaseAddrCase> {};

TEST_P(BaseAddrTest, BaseAddrIsReadAsDecimal) {
  kernel.Entries = {{"parport3", GetParam().contents}};
  auto port = Make();
  EXPECT_EQ(port->Open(0x378), GetParam().found);
  // A base that does not match must not even lead to an open call, so the log is empty exactly
  // when the port is not found.
  EXPECT_EQ(kernel.Log.empty(), !GetParam().found);
}

// Blanks before the number and anything after a blank are accepted; a letter directly after it is
// not. "378" is a valid number but means 0x17A. 66424 is 0x10378, which would look like 0x378 if
// it were cut to 16 bits, and the last case is too long for any integer type, so range has to be
// checked before narrowing.
INSTANTIATE_TEST_SUITE_P(
    Contents, BaseAddrTest,
    ::testing::Values(BaseAddrCase{"888\t1912\n", true}, BaseAddrCase{"888", true},
                      BaseAddrCase{"888\n", true}, BaseAddrCase{" 888 -1\n", true},
                      BaseAddrCase{"0x378\n", false}, BaseAddrCase{"378\n", false},
                      BaseAddrCase{"888x\n", false}, BaseAddrCase{"66424\n", false},  // 888 + 65536
                      BaseAddrCase{"", false}, BaseAddrCase{"99999999999999999999888", false}));

TEST_F(PpdevPortIoTest, UnreadableEntriesAndOtherNamesAreSkipped) {
  // Each entry but the last fails for its own reason: no number, a letter for the number, no
  // digits, contents that cannot be read, or a prefix before the name. An unreadable entry must
  // not end the search, and a number of two digits must still count.
  kernel.Entries = {{"default", "888\n"},       {"parportx", "888\n"},  {"parport", "888\n"},
                    {"parport0", std::nullopt}, {"xparport1", "888\n"}, {"parport12", "888\n"}};
  auto port = Make();
  EXPECT_TRUE(port->Open(0x378));
  ASSERT_FALSE(kernel.Log.empty());
  EXPECT_EQ(kernel.Log[0], "open /dev/parport12");
}

TEST_F(PpdevPortIoTest, LowestNumberedDeviceWinsForADoubledBase) {
  // The numbers are compared as numbers: as text, "parport10" would sort before "parport9".
  kernel.Entries = {{"parport10", "888\n"}, {"parport9", "888\n"}};
  auto port = Make();
  EXPECT_TRUE(port->Open(0x378));
  ASSERT_FALSE(kernel.Log.empty());
  EXPECT_EQ(kernel.Log[0], "open /dev/parport9");
}

TEST_F(PpdevPortIoTest, BaseWithoutDeviceIsNamedInTheReason) {
  auto port = Make();
  EXPECT_FALSE(port->Open(0x3BC));
  EXPECT_FALSE(port->PortDriverStarted());
  const std::optional<AccessFailure> failure = port->Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->What, Step::NotFound);
  EXPECT_EQ(failure->Address, 0x3BC);
  // The failure lists the ports that do exist with their bases, so the user can pick one of them.
  // "default" is not among them.
  EXPECT_EQ(failure->Found, (Found{{"parport0", 0x278}, {"parport1", 0x378}}));
  EXPECT_TRUE(kernel.Log.empty());
}

TEST_F(PpdevPortIoTest, NoParportAtAllPointsToTheKernelModules) {
  kernel.Entries.clear();
  auto port = Make();
  EXPECT_FALSE(port->Open(0x378));
  const std::optional<AccessFailure> failure = port->Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->What, Step::NotFound);
  EXPECT_EQ(failure->Address, 0x378);
  // The step and address are the same as for a base that merely does not match; the empty list is
  // what tells the two apart.
  EXPECT_EQ(failure->Found, Found{});
}

class OpenFailureTest : public PpdevPortIoTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenFailureTest, ReportsTheDeviceAndTheErrorAndTouchesNothing) {
  kernel.OpenError = GetParam();
  auto port = Make();
  EXPECT_FALSE(port->Open(0x378));
  EXPECT_FALSE(port->PortDriverStarted());
  EXPECT_EQ(port->Failure(), Ppdev(Step::Open, GetParam()));
  // No descriptor came out of the failed open, so there is nothing to claim, release or close.
  EXPECT_EQ(kernel.Log, (Log{"open /dev/parport1"}));
  // Later accesses to that base neither retry nor reach the device.
  port->PortWriteByte(0x378, 0x41);
  port->PortWriteByte(0x37A, 0x0A);
  // 0x00 has bit 7, the busy flag, clear. A caller polling a port that could not be opened
  // therefore stops at its first read.
  EXPECT_EQ(port->PortReadByte(0x378), 0x00);
  EXPECT_EQ(kernel.Log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenFailureTest,
                         ::testing::Values(EACCES, EPERM, ENOENT, ENXIO, EIO));

TEST_F(PpdevPortIoTest, FailedClaimClosesWithoutRelease) {
  // The claim fails after a successful open: the descriptor must be closed, but a PPRELEASE would
  // give back something never held.
  kernel.IoctlErrors[PPCLAIM] = EINVAL;
  auto port = Make();
  EXPECT_FALSE(port->Open(0x378));
  EXPECT_EQ(kernel.Log, (Log{"open /dev/parport1", "PPCLAIM", "close"}));
  EXPECT_EQ(port->Failure(), Ppdev(Step::Claim, EINVAL));
  EXPECT_EQ(kernel.OpenFds, 0);
}

TEST_F(PpdevPortIoTest, FailedIdleWriteReleasesAndCloses) {
  // The first control write of the opening fails, so 0B and PPDATADIR 0 are not tried. The claim
  // did succeed, and is given back before the close.
  kernel.IoctlErrors[PPWCONTROL] = EIO;
  auto port = Make();
  EXPECT_FALSE(port->Open(0x378));
  EXPECT_EQ(kernel.Log, (Log{"open /dev/parport1", "PPCLAIM", "PPDATADIR 1", "PPWCONTROL 0D",
                             "PPRELEASE", "close"}));
  EXPECT_FALSE(port->PortDriverStarted());
  EXPECT_EQ(port->Failure(), Ppdev(Step::SetControlLines, EIO));
}

// --- register mapping ---------------------------------------------------------

struct Write {
  // A full address, not an offset. For the base 0x378 the data register is 0x378, control is base
  // + 2 = 0x37A and extended control is base + 0x402 = 0x77A.
  std::uint16_t port;
  std::uint8_t value;
};

struct MappingCase {
  const char* name;
  std::vector<Write> writes;
  // The whole log after Opened, compared exactly, so an extra or repeated call fails the case as
  // well.
  Log expected;
};

void PrintTo(const MappingCase& c, std::ostream* out) {
  *out << c.name;
}

class MappingTest : public PpdevPortIoTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, WritesBecomeTheseCalls) {
  auto port = Opened();
  for (const Write& write : GetParam().writes) {
    port->PortWriteByte(write.port, write.value);
  }
  EXPECT_EQ(kernel.Log, GetParam().expected);
  EXPECT_TRUE(port->PortDriverStarted());
}

// Bit 5 of a control value becomes PPDATADIR and the low four bits become PPWCONTROL: 0x2F gives 1
// and 0F, while 0xDB has bit 5 clear and gives just 0B. Going to input, the port must stop driving
// before bit 2 tells the display to drive; going back, the display must let go first. Opened
// leaves the direction at output, so a value such as 0x0B causes no PPDATADIR.
INSTANTIATE_TEST_SUITE_P(
    Registers, MappingTest,
    ::testing::Values(
        MappingCase{"data", {{0x378, 0x41}, {0x378, 0xFF}}, {"PPWDATA 41", "PPWDATA FF"}},
        MappingCase{"control lines",
                    {{0x37A, 0x0B}, {0x37A, 0x0A}, {0x37A, 0x09}},
                    {"PPWCONTROL 0B", "PPWCONTROL 0A", "PPWCONTROL 09"}},
        MappingCase{"to input: direction first, then the lines",
                    {{0x37A, 0x2F}},
                    {"PPDATADIR 1", "PPWCONTROL 0F"}},
        MappingCase{"direction only on a change",
                    {{0x37A, 0x2F}, {0x37A, 0x27}, {0x37A, 0x2F}},
                    {"PPDATADIR 1", "PPWCONTROL 0F", "PPWCONTROL 07", "PPWCONTROL 0F"}},
        MappingCase{"to output: the lines first, then the direction",
                    {{0x37A, 0x2F}, {0x37A, 0x0B}},
                    {"PPDATADIR 1", "PPWCONTROL 0F", "PPWCONTROL 0B", "PPDATADIR 0"}},
        MappingCase{"bits 4, 6 and 7 are not passed on", {{0x37A, 0xDB}}, {"PPWCONTROL 0B"}},
        MappingCase{"extended control is a shadow", {{0x77A, 0x35}, {0x77A, 0x00}}, {}},
        MappingCase{"other addresses are ignored",
                    {{0x379, 0x00}, {0x37B, 0x00}, {0x37F, 0x00}, {0x778, 0x00}, {0x1234, 0x00}},
                    {}}));

TEST_F(PpdevPortIoTest, ReadsTheDataRegisterAndTheShadow) {
  auto port = Opened();
  kernel.Data = 0x80;
  EXPECT_EQ(port->PortReadByte(0x378), 0x80);
  EXPECT_EQ(port->PortReadByte(0x77A), 0x34);  // the kernel's byte mode
  port->PortWriteByte(0x77A, 0x35);
  EXPECT_EQ(port->PortReadByte(0x77A), 0x35);
  EXPECT_EQ(port->PortReadByte(0x379), 0xFF);
  EXPECT_EQ(port->PortReadByte(0x37A), 0xFF);  // write only
  // One logged call for all the accesses above: extended control is answered from memory, and the
  // registers that cannot be read give 0xFF without asking the kernel.
  EXPECT_EQ(kernel.Log, (Log{"PPRDATA"}));
}

TEST_F(PpdevPortIoTest, BidirectionalSendCommandThroughTheDevice) {
  auto port = Opened();
  FakeClock clock;
  DisplayBus bus(*port, clock);
  bus.Apply({.LptBidir = true});
  bus.SendCommand(0x01, 1);
  // The first seven calls are the ready wait: lines to input, E of controller 1 raised by clearing
  // bit 3 (0F to 07), one read that finds the busy flag clear, then back to output. The last four
  // strobe 0x01 with 0B, 03, 0B. The wait's extended control accesses leave no trace, since they
  // touch only the shadow.
  EXPECT_EQ(kernel.Log, (Log{"PPDATADIR 1", "PPWCONTROL 0F", "PPWCONTROL 07", "PPRDATA",
                             "PPWCONTROL 0F", "PPWCONTROL 0B", "PPDATADIR 0", "PPWDATA 01",
                             "PPWCONTROL 0B", "PPWCONTROL 03", "PPWCONTROL 0B"}));
}

TEST_F(PpdevPortIoTest, RegistersWrapForABaseNearTheTop) {
  // 65535 is 0xFFFF. In 16 bits the control register is 0xFFFF + 2 = 0x0001 and extended control
  // is 0xFFFF + 0x402 = 0x0401, so comparing against unwrapped sums would miss both.
  kernel.Entries = {{"parport0", "65535\t0\n"}};
  auto port = Make();
  ASSERT_TRUE(port->Open(0xFFFF));
  kernel.Log.clear();
  port->PortWriteByte(0xFFFF, 0x41);
  port->PortWriteByte(0x0001, 0x0A);
  port->PortWriteByte(0x0401, 0x35);
  EXPECT_EQ(port->PortReadByte(0x0401), 0x35);
  EXPECT_EQ(kernel.Log, (Log{"PPCLAIM", "PPWDATA 41", "PPWCONTROL 0A"}));
}

// --- the base in use -----------------------------------------------------------

TEST_F(PpdevPortIoTest, BeforeAnyOpenNoAccessReachesTheKernel) {
  auto port = Make();
  port->PortWriteByte(0x378, 0x41);
  port->PortWriteByte(0x37A, 0x0A);
  // No access: every read answers "ready".
  EXPECT_EQ(port->PortReadByte(0x378), 0x00);
  EXPECT_EQ(port->PortReadByte(0x77A), 0x00);
  // A plain access does not go looking for a port either: the entries are not even listed.
  EXPECT_EQ(kernel.ListCalls, 0);
  EXPECT_TRUE(kernel.Log.empty());
  EXPECT_FALSE(port->PortDriverStarted());
  ASSERT_TRUE(port->Failure().has_value());
  EXPECT_EQ(port->Failure()->What, Step::NotOpened);
}

TEST_F(PpdevPortIoTest, AnotherBaseIsReachedOnlyThroughUseBase) {
  auto port = Opened();
  // 0x27A would be the control register of parport0, but the open port is at 0x378, so the write
  // is dropped and the read below gives 0xFF.
  port->PortWriteByte(0x27A, 0x0A);
  EXPECT_EQ(port->PortReadByte(0x278), 0xFF);
  EXPECT_TRUE(kernel.Log.empty());
  port->UseBase(0x278);
  port->PortWriteByte(0x27A, 0x0A);
  Log expected = {"PPRELEASE", "close"};
  for (const std::string& call : Opening("/dev/parport0")) {
    expected.push_back(call);
  }
  // Opening ends with the port given back, so the first write after UseBase has to claim it again.
  expected.insert(expected.end(), {"PPCLAIM", "PPWCONTROL 0A"});
  EXPECT_EQ(kernel.Log, expected);
  EXPECT_EQ(kernel.OpenFds, 1);
}

TEST_F(PpdevPortIoTest, AddressesOfNoPortCostNoRescan) {
  auto port = Opened();
  for (int i = 0; i < 100; ++i) {
    port->PortWriteByte(0x1234, 0x00);
    EXPECT_EQ(port->PortReadByte(0x1234), 0xFF);  // no register of the open port
  }
  // The single listing is the one Open made; 200 accesses to a foreign address add none.
  EXPECT_EQ(kernel.ListCalls, 1);
  EXPECT_TRUE(kernel.Log.empty());
  EXPECT_TRUE(port->PortDriverStarted());
}

// --- a device that fails later ------------------------------------------------

TEST_F(PpdevPortIoTest, DeviceFailingLaterIsDroppedAndTheBusDoesNotHang) {
  auto port = Opened();
  FakeClock clock;
  // The fake clock moves on by this step at each reading, so time spent polling would show up in
  // clock.Current.
  clock.Step = 1ms;
  DisplayBus bus(*port, clock);
  bus.Apply({.LptBidir = true});
  // Set only after the port is open and the bus configured, so the first call to fail is the
  // PPDATADIR that starts the ready wait of the first byte.
  kernel.FailEveryIoctl = ENODEV;

  for (int i = 0; i < 20; ++i) {
    bus.SendData(0x41, 0);
  }

  // The first failing call drops the device; nothing after it reaches the
  // kernel and no wait runs into its 5 s limit.
  EXPECT_EQ(kernel.Log, (Log{"PPDATADIR 1", "PPRELEASE", "close"}));
  EXPECT_EQ(kernel.OpenFds, 0);
  // A single wait running to its limit would already exceed this bound, however many of the 20
  // bytes are affected.
  EXPECT_LT(clock.Current, 1s);
  EXPECT_FALSE(port->PortDriverStarted());
  EXPECT_EQ(port->Failure(), Ppdev(Step::Access, ENODEV, "PPDATADIR"));
}

TEST_F(PpdevPortIoTest, FailingReadAnswersReady) {
  auto port = Opened();
  // The lines would read as busy. Getting 0x00 below shows that the failure decides the answer and
  // not the data.
  kernel.Data = 0x80;
  kernel.IoctlErrors[PPRDATA] = EIO;
  EXPECT_EQ(port->PortReadByte(0x378), 0x00);
  EXPECT_FALSE(port->PortDriverStarted());
  EXPECT_EQ(kernel.Log, (Log{"PPRDATA", "PPRELEASE", "close"}));
}

TEST_F(PpdevPortIoTest, UseBaseOpensTheNewDeviceAtOnce) {
  auto port = Opened();
  port->UseBase(0x278);
  Log expected = {"PPRELEASE", "close"};
  for (const std::string& call : Opening("/dev/parport0")) {
    expected.push_back(call);
  }
  // The log is complete without any register access, so a missing device would show at the moment
  // the base is chosen.
  EXPECT_EQ(kernel.Log, expected);
  EXPECT_TRUE(port->PortDriverStarted());
}

TEST_F(PpdevPortIoTest, UseBaseOfTheOpenDeviceTouchesNothing) {
  auto port = Opened();
  port->UseBase(0x378);
  // Not even a release: the claim held from Opened survives choosing the same base.
  EXPECT_TRUE(kernel.Log.empty());
  EXPECT_TRUE(port->PortDriverStarted());
}

TEST_F(PpdevPortIoTest, UseBaseWithoutADeviceSaysSoAtOnce) {
  auto port = Opened();
  port->UseBase(0x3BC);
  EXPECT_FALSE(port->PortDriverStarted());
  const std::optional<AccessFailure> failure = port->Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->What, Step::NotFound);
  EXPECT_EQ(failure->Address, 0x3BC);
}

TEST_F(PpdevPortIoTest, OpenAgainAfterAFailureRecovers) {
  auto port = Opened();
  kernel.FailEveryIoctl = ENODEV;
  // This write fails and drops the device. Clearing the error alone does not bring it back; the
  // Open below does, with the whole opening sequence and the old failure forgotten.
  port->PortWriteByte(0x378, 0x41);
  kernel.FailEveryIoctl = 0;
  kernel.Log.clear();
  EXPECT_TRUE(port->Open(0x378));
  EXPECT_EQ(kernel.Log, kOpened1);
  EXPECT_TRUE(port->PortDriverStarted());
  EXPECT_EQ(port->Failure(), std::nullopt);
}

// --- the port shared with other programs ------------------------------------

TEST_F(PpdevPortIoTest, ClaimedAtTheFirstAccessOfACommandAndGivenBackAtItsEnd) {
  // Open is called directly instead of through Opened, because the port must start out unclaimed
  // for the first PPCLAIM to be seen.
  auto port = Make();
  ASSERT_TRUE(port->Open(0x378));
  kernel.Log.clear();
  port->PortWriteByte(0x378, 0x41);
  port->PortWriteByte(0x37A, 0x0A);
  port->ReleaseDevice();
  port->ReleaseDevice();  // nothing held: nothing to give back
  port->PortWriteByte(0x378, 0x42);
  port->ReleaseDevice();
  EXPECT_EQ(kernel.Log, (Log{"PPCLAIM", "PPWDATA 41", "PPWCONTROL 0A", "PPRELEASE", "PPCLAIM",
                             "PPWDATA 42", "PPRELEASE"}));
  for (std::chrono::milliseconds limit : kernel.Claims) {
    EXPECT_EQ(limit, 500ms);
  }
  EXPECT_TRUE(port->PortDriverStarted());
}

TEST_F(PpdevPortIoTest, PortHeldElsewhereDropsTheCommandSaysItIsBusyAndIsTriedAgainNextTime) {
  auto port = Make();
  ASSERT_TRUE(port->Open(0x378));
  kernel.Log.clear();
  // Set after the opening, which claims the port itself and would otherwise fail. The timeout of
  // the claim is reported as EBUSY.
  kernel.IoctlErrors[PPCLAIM] = ETIMEDOUT;
  FakeClock clock;
  clock.Step = 1ms;
  DisplayBus bus(*port, clock);
  bus.Apply({.LptBidir = true});
  bus.SendCommand(0x01, 0);
  bus.SendData('A', 0);
  // One claim for the command, nothing reaching the port, no 5 s waits.
  EXPECT_EQ(kernel.Log, (Log{"PPCLAIM"}));
  EXPECT_LT(clock.Current, 100ms);
  EXPECT_TRUE(port->PortDriverStarted()) << "the device is still open";
  // This goes through CommandFailure because only the command is lost; the port stays usable, and
  // the bus passes the same reason on.
  EXPECT_EQ(port->CommandFailure(), Ppdev(Step::Busy, EBUSY));
  EXPECT_EQ(bus.CommandFailure(), Ppdev(Step::Busy, EBUSY));

  // A refused claim is remembered until the command ends, which is why the two sends above share
  // one PPCLAIM. Ending it here lets the next access try again.
  bus.EndCommand();
  kernel.IoctlErrors.erase(PPCLAIM);
  kernel.Log.clear();
  bus.PutCommand(0x80, 0);
  EXPECT_EQ(kernel.Log,
            (Log{"PPCLAIM", "PPWDATA 80", "PPWCONTROL 0B", "PPWCONTROL 0A", "PPWCONTROL 0B"}));
  EXPECT_EQ(port->CommandFailure(), std::nullopt);
}

TEST_F(PpdevPortIoTest, PortHeldElsewhereAtOpeningIsBusy) {
  kernel.IoctlErrors[PPCLAIM] = ETIMEDOUT;
  auto port = Make();
  // During the opening a refused claim fails Open itself, so the reason is found in Failure and
  // the descriptor is closed without a release.
  EXPECT_FALSE(port->Open(0x378));
  EXPECT_EQ(port->Failure(), Ppdev(Step::Busy, EBUSY));
  EXPECT_EQ(kernel.Log, (Log{"open /dev/parport1", "PPCLAIM", "close"}));
}

// --- a port that cannot turn its data lines around ---------------------------

TEST_F(PpdevPortIoTest, PortReadingItsOwnLatchIsFoundAtTheFirstReadAndCostsNoWaits) {
  // Opened is avoided here: it would run the latch check itself, before the log and the bus could
  // observe it.
  kernel.ReadsLatch = true;
  auto port = Make();
  ASSERT_TRUE(port->Open(0x378));
  kernel.Log.clear();
  FakeClock clock;
  clock.Step = 1ms;
  DisplayBus bus(*port, clock);
  bus.SetLoopsPerMs(1);
  bus.Apply({.LptBidir = true});
  // Opening does not test the turnaround, so the bus still believes it can read until its first
  // ready wait.
  ASSERT_TRUE(bus.CanReadBack());
  bus.PutCommand(0x80, 0);  // leaves 0x80 in the latch: "busy" if it were read as the flag
  bus.SendCommand(0x01, 0);
  bus.SendData('A', 0);
  EXPECT_EQ(port->ReadBackFailure(), Ppdev(Step::NoTurnaround, 0));
  EXPECT_EQ(bus.ReadBackFailure(), Ppdev(Step::NoTurnaround, 0));
  EXPECT_FALSE(bus.CanReadBack());
  EXPECT_EQ(bus.SilentControllers(), 0) << "no controller is blamed";
  EXPECT_LT(clock.Current, 100ms) << "no busy flag waited for";
  // Two values written with the lines turned to input, both read back; the
  // latch then holds again what the program wrote.
  const Log check = {"PPDATADIR 1", "PPWDATA 55", "PPRDATA", "PPWDATA AA", "PPRDATA", "PPWDATA 80"};
  // After the claim and the set-address strobe.
  ASSERT_GE(kernel.Log.size(), 5u + check.size());
  // The five calls skipped are PPCLAIM, PPWDATA 80 and the control writes 0B, 0A, 0B of
  // PutCommand, which strobes without a ready wait.
  EXPECT_EQ(Log(kernel.Log.begin() + 5, kernel.Log.begin() + 5 + static_cast<long>(check.size())),
            check);
}

TEST_F(PpdevPortIoTest, BidirectionalPortPassesTheTurnaroundCheck) {
  // Must be set before Opened, where the check runs. 0xFF matches neither 0x55 nor 0xAA, so the
  // lines count as turned around.
  kernel.Data = 0xFF;  // floating lines with pull-ups
  auto port = Opened();
  EXPECT_EQ(port->ReadBackFailure(), std::nullopt);
}

}  // namespace
}  // namespace lcdbench
