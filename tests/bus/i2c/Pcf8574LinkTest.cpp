// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C backpack link over a fake i2c-dev: the exact expander bytes, the
// 4-bit reset, the busy-flag read with the data pins released, and a device
// that fails or vanishes.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bus/i2c/Pcf8574Lines.h"
#include "bus/i2c/Pcf8574Scan.h"
#include "bus/lines/LineLink.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

using Log = std::vector<std::string>;

// Drives Pcf8574Lines and LineLink over a fake I2C bus and compares the logged transactions byte
// for byte, with a fake clock in place of real waiting. Display bytes go from the link to the
// lines, which turn them into expander bytes for the I2cSystem; status bytes come back the same
// way from scripted reads. Parameterised suites cover pin maps, errors while opening and a device
// lost during use. The rest checks wiring, address and pin map lookups, and a search over several
// adapters that uses its own fake system.
Pcf8574Wiring WiringOf(const char* mapName) {
  Pcf8574Wiring wiring;
  // The lookup gives null for an unknown name, so mapName must be one of the known maps.
  wiring.Map = *FindPcf8574PinMap(mapName);
  return wiring;
}

// Members are declared in order of dependence: system refers to bus, and link refers to the object
// lines owns. Destruction runs backwards, so the link goes before its lines and the lines before
// the bus. OpenWith builds both layers at address 0x27 with the chosen wiring.
class Pcf8574Link : public testing::Test {
 protected:
  void OpenWith(const Pcf8574Wiring& wiring, bool readBack = false) {
    lines = std::make_unique<Pcf8574Lines>(system, wiring);
    ASSERT_TRUE(lines->Open("/dev/i2c-1", 0x27));
    link = std::make_unique<LineLink>(*lines, clock, readBack);
    // Drops the open, the address selection and the idle write, so a test compares only the
    // traffic it causes itself.
    bus.Log.clear();
  }

  FakeI2cBus bus;
  FakeI2cSystem system{bus};
  FakeClock clock;
  std::unique_ptr<Pcf8574Lines> lines;
  std::unique_ptr<LineLink> link;
};

TEST_F(Pcf8574Link, OpenAddressesTheExpanderAndWritesTheIdleLevel) {
  lines = std::make_unique<Pcf8574Lines>(system, WiringOf("standard"));
  ASSERT_TRUE(lines->Open("/dev/i2c-1", 0x3F));
  // Backlight on (P3), every enable low.
  EXPECT_EQ(bus.Log, (Log{"open /dev/i2c-1", "slave 3F", "W 08"}));
  EXPECT_TRUE(lines->Started());
  EXPECT_EQ(lines->Failure(), std::nullopt);
  EXPECT_EQ(lines->Describe(), (AccessPoint{AccessBackend::I2c, "/dev/i2c-1", 0x3F}));
}

// One display byte and the wiring it goes through. secondEnable is a pin number or kNoPin, and
// ctrl is 0 for the first controller and 1 for the second.
struct ByteCase {
  const char* name;
  const char* map;
  int secondEnable;
  bool backlightOn;
  bool activeLow;
  bool data;
  std::uint8_t value;
  std::uint8_t ctrl;
  const char* expected;  // the one write transaction
};

class ExpanderBytes : public Pcf8574Link, public testing::WithParamInterface<ByteCase> {};

// Each nibble takes two expander bytes, first with E high and then with E low, since the
// controller takes the data when E falls. For 0x41 as data on the standard map, the high nibble
// gives 0x40 + E 0x04 + backlight 0x08 + RS 0x01 = 0x4D, then 0x49 without E; the low nibble gives
// 0x1D and 0x19.
TEST_P(ExpanderBytes, OneTransactionOfFourBytesPerDisplayByte) {
  const ByteCase& tc = GetParam();
  Pcf8574Wiring wiring = WiringOf(tc.map);
  wiring.SecondEnable = tc.secondEnable;
  wiring.BacklightOn = tc.backlightOn;
  wiring.BacklightActiveLow = tc.activeLow;
  OpenWith(wiring);
  if (tc.data) {
    link->SendData(tc.value, tc.ctrl);
  } else {
    link->PutCommand(tc.value, tc.ctrl);
  }
  EXPECT_EQ(bus.Log, (Log{tc.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpanderBytes,
    testing::Values(
        // 0x80: high nibble 8 on P7 with E (P2) and backlight (P3), then 0.
        ByteCase{"SetAddressCommonMap", "standard", kNoPin, true, false, false, 0x80, 0,
                 "W 8C 88 0C 08"},
        // 'A' = 0x41 to the data register: RS on P0.
        ByteCase{"DataCommonMap", "standard", kNoPin, true, false, true, 0x41, 0, "W 4D 49 1D 19"},
        ByteCase{"BacklightOff", "standard", kNoPin, false, false, false, 0x80, 0, "W 84 80 04 00"},
        ByteCase{"BacklightActiveLowOn", "standard", kNoPin, true, true, false, 0x80, 0,
                 "W 84 80 04 00"},
        // The second controller's enable on the backlight pin P3.
        ByteCase{"SecondEnableOnBacklightPin", "standard", 3, true, false, false, 0x80, 1,
                 "W 88 80 08 00"},
        // D4-D7 on P0-P3, E on P4, RS on P6, backlight P7.
        ByteCase{"DataOnLowPinsEnableP4", "e4-rs6", kNoPin, true, false, true, 0x41, 0,
                 "W D4 C4 D1 C1"},
        ByteCase{"DataOnLowPinsEnableP6", "rs4-e6", kNoPin, true, false, true, 0x41, 0,
                 "W D4 94 D1 91"}),
    [](const testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

// Controller 1 has no enable pin in this wiring and controller 2 is beyond the two the wiring can
// name. Not even a transaction with E low may go out for them.
TEST_F(Pcf8574Link, ControllerWithoutEnableGetsNothing) {
  OpenWith(WiringOf("standard"));
  link->PutCommand(0x80, 1);
  link->SendData('A', 1);
  link->PutCommand(0x80, 2);
  EXPECT_EQ(bus.Log, Log{});
}

TEST_F(Pcf8574Link, FourBitResetSendsLoneNibblesThenTheFunctionSetWithoutDl) {
  OpenWith(WiringOf("standard"));
  // 0x38 asks for an 8-bit interface. Clearing its DL bit 0x10 gives 0x28, the 4-bit form, which
  // goes out last as a full byte. The nibbles before it go alone because the controller may still
  // be in 8-bit mode and would take each pulse as a whole command.
  link->InitialiseInterface(0x38);
  // 0x3 three times, 0x2, then 0x28 as two nibbles.
  EXPECT_EQ(bus.Log, (Log{"W 3C 38", "W 3C 38", "W 3C 38", "W 2C 28", "W 2C 28 8C 88"}));
}

TEST_F(Pcf8574Link, FourBitResetWaitsTheDatasheetTimes) {
  OpenWith(WiringOf("standard"));
  const Clock::Duration start = clock.Current;
  link->InitialiseInterface(0x38);
  // 5 ms after the first nibble and 1 ms after the second, at least.
  EXPECT_GE(clock.Current - start, std::chrono::milliseconds(6));
  // The upper bound keeps the reset from growing much beyond the 6 ms it needs.
  EXPECT_LT(clock.Current - start, std::chrono::milliseconds(7));
}

TEST_F(Pcf8574Link, BusyFlagIsReadWithDataPinsAndReadWriteHigh) {
  OpenWith(WiringOf("standard"), /*readBack=*/true);
  // PutCommand returns without waiting for the clear to finish. The wait falls to the next
  // SendCommand, so clearing the log in between leaves just the polling and the second command.
  link->PutCommand(0x01, 0);  // clear: 1.52 ms
  bus.Log.clear();
  // First status read: busy (D7 = P7 high); the second: ready.
  bus.Reads = {0xFA, 0xFA, 0x7A, 0xFA};
  link->SendCommand(0x02, 0);
  // 0xFA is D4-D7 high (0xF0), backlight 0x08 and R/W 0x02; 0xFE adds E. The data pins are written
  // high because the expander's pins can be pulled low from outside only then. A status takes two
  // E pulses, one per nibble, even when the first nibble already shows busy; stopping halfway
  // would leave the controller out of step.
  EXPECT_EQ(bus.Log, (Log{"W FA FE", "R", "W FA FE", "R", "W FA",  //
                          "W FA FE", "R", "W FA FE", "R", "W FA",  //
                          "W 0C 08 2C 28"}));
  EXPECT_EQ(link->SilentControllers(), 0);
}

TEST_F(Pcf8574Link, StatusReadAssemblesBothNibbles) {
  OpenWith(WiringOf("standard"), /*readBack=*/true);
  // High nibble 0x5 (P4, P6), low nibble 0xA (P5, P7).
  bus.Reads = {0x5A, 0xAA};
  // Only P4-P7 carry data: 0x5A gives the high nibble 0x5 and 0xAA gives the low nibble 0xA. The
  // lower four bits of both reads are other pins and must not leak into the result.
  EXPECT_EQ(link->ReadStatus(0), 0x5A);
}

TEST_F(Pcf8574Link, WithoutReadBackNothingIsReadAndTheExecutionTimeIsWaited) {
  OpenWith(WiringOf("standard"), /*readBack=*/false);
  link->PutCommand(0x01, 0);
  const Clock::Duration start = clock.Current;
  link->SendCommand(0x02, 0);
  const Clock::Duration waited = clock.Current - start;
  // 1.52 ms with the margin of 1.5.
  EXPECT_GE(waited, std::chrono::microseconds(2270));
  EXPECT_LT(waited, std::chrono::microseconds(2300));
  for (const std::string& line : bus.Log) {
    EXPECT_NE(line, "R");
  }
  EXPECT_FALSE(link->CanReadBack());
}

TEST_F(Pcf8574Link, WaitsStretchForTheSlowOscillatorTheyAreToCover) {
  OpenWith(WiringOf("standard"), /*readBack=*/false);
  // Measures the wait that a clear imposes on the next command, in microseconds.
  const auto waitAfterClear = [&] {
    link->PutCommand(0x01, 0);
    const Clock::Duration start = clock.Current;
    link->SendCommand(0x02, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(clock.Current - start).count();
  };
  // 180 kHz is the nominal 270 kHz divided by the margin of 1.5, so the normal waits already cover
  // an oscillator that slow.
  EXPECT_EQ(link->SlowestClockCoveredKhz(), 180);
  link->CoverClockDownTo(90);
  EXPECT_EQ(link->SlowestClockCoveredKhz(), 90);
  // 1.52 ms at 270 kHz is 4.56 ms at 90 kHz.
  EXPECT_NEAR(waitAfterClear(), 4560, 20);
  // Never shorter than the link's own waits; 0 brings them back.
  link->CoverClockDownTo(500);
  EXPECT_EQ(link->SlowestClockCoveredKhz(), 180);
  EXPECT_NEAR(waitAfterClear(), 2280, 20);
  link->CoverClockDownTo(90);
  link->CoverClockDownTo(0);
  EXPECT_NEAR(waitAfterClear(), 2280, 20);
}

TEST_F(Pcf8574Link, ControllerThatStaysBusyIsGivenUpOnOncePerCommand) {
  OpenWith(WiringOf("standard"), /*readBack=*/true);
  // Each clock read now moves the time on by 1 ms, so polling reaches its time limit without real
  // waiting.
  clock.Step = std::chrono::milliseconds(1);
  bus.DefaultRead = 0xFF;  // busy forever
  link->BeginCommand();
  link->PutCommand(0x01, 0);
  link->SendCommand(0x02, 0);
  // The controller now counts as silent until the next BeginCommand, which is why the second pair
  // below is not polled to the limit again.
  EXPECT_EQ(link->SilentControllers(), 1);
  const auto before = clock.Current;
  link->PutCommand(0x01, 0);
  link->SendCommand(0x02, 0);
  // No second 5 s: the rest of the command waits the execution time.
  EXPECT_LT(clock.Current - before, std::chrono::milliseconds(10));
  // A new command gives the controller another chance: the silent mark is dropped even though the
  // bus still answers busy.
  link->BeginCommand();
  EXPECT_EQ(link->SilentControllers(), 0);
}

class VanishedDevice : public Pcf8574Link, public testing::WithParamInterface<int> {};

// The error is set after a successful open, so the failure is reported as Step::Access and not as
// one of the opening steps.
TEST_P(VanishedDevice, IsDroppedAtTheFirstFailureAndSaysWhy) {
  OpenWith(WiringOf("standard"), /*readBack=*/true);
  bus.FailEveryCall = GetParam();
  link->SendData('A', 0);
  EXPECT_FALSE(lines->Started());
  EXPECT_FALSE(link->CanReadBack());
  const std::optional<AccessFailure> failure = lines->Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Of, AccessFailure::Backend::I2c);
  EXPECT_EQ(failure->What, AccessFailure::Step::Access);
  EXPECT_EQ(failure->Errno, GetParam());
  EXPECT_EQ(failure->Path, "/dev/i2c-1");
  EXPECT_EQ(failure->Address, 0x27);
  // Dropping the device also closes its descriptor.
  EXPECT_EQ(bus.OpenFds, 0);
  const std::size_t calls = bus.Log.size();
  link->SendData('B', 0);
  // A dropped device reads as 0x00, which has the busy bit clear, so nobody waits for it. The
  // unchanged log size shows that neither call reached the bus.
  EXPECT_EQ(link->ReadStatus(0), 0x00);
  EXPECT_EQ(bus.Log.size(), calls);
}

INSTANTIATE_TEST_SUITE_P(Errors, VanishedDevice, testing::Values(EIO, ENODEV, EREMOTEIO),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == EIO      ? "EIO"
                                              : info.param == ENODEV ? "ENODEV"
                                                                     : "EREMOTEIO");
                         });

// The three error fields are errno values for the fake bus, with 0 letting that call succeed. step
// and error are what Failure() must then report.
struct OpenCase {
  const char* name;
  int openError;
  int slaveError;
  int writeError;
  AccessFailure::Step step;
  int error;
};

class OpenFailure : public Pcf8574Link, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFailure, ReportsTheStepAndTheError) {
  const OpenCase& tc = GetParam();
  bus.OpenError = tc.openError;
  bus.SlaveError = tc.slaveError;
  // The idle level is the first transfer of Open, so failing every call hits exactly that write.
  // EREMOTEIO there means nobody acknowledged the address and becomes NoAnswer; EIO becomes
  // FirstWrite.
  bus.FailEveryCall = tc.writeError;
  Pcf8574Lines failing(system, WiringOf("standard"));
  EXPECT_FALSE(failing.Open("/dev/i2c-1", 0x27));
  EXPECT_FALSE(failing.Started());
  const std::optional<AccessFailure> failure = failing.Failure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Of, AccessFailure::Backend::I2c);
  EXPECT_EQ(failure->What, tc.step);
  EXPECT_EQ(failure->Errno, tc.error);
  EXPECT_EQ(failure->Path, "/dev/i2c-1");
  EXPECT_EQ(failure->Address, 0x27);
  // Holds for both kinds of failure: a refused open never raised the count, and a failure after it
  // must close the descriptor again.
  EXPECT_EQ(bus.OpenFds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    testing::Values(
        OpenCase{"NoPermission", EACCES, 0, 0, AccessFailure::Step::Open, EACCES},
        OpenCase{"NoAdapter", ENOENT, 0, 0, AccessFailure::Step::Open, ENOENT},
        OpenCase{"AddressHeldByDriver", 0, EBUSY, 0, AccessFailure::Step::SelectAddress, EBUSY},
        OpenCase{"NoAcknowledge", 0, 0, EREMOTEIO, AccessFailure::Step::NoAnswer, EREMOTEIO},
        OpenCase{"WriteFails", 0, 0, EIO, AccessFailure::Step::FirstWrite, EIO}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(Pcf8574Wiring, SecondEnableMustUseAFreePin) {
  Pcf8574Wiring wiring;
  // The range runs past both ends of P0-P7, so pin numbers that do not exist are tried as well as
  // those taken by RS, R/W, E and D4-D7.
  for (int pin = -2; pin <= 8; ++pin) {
    wiring.SecondEnable = pin;
    // The common map leaves only the backlight pin P3; kNoPin means none.
    const bool expected = pin == kNoPin || pin == 3;
    EXPECT_EQ(wiring.Valid(), expected) << pin;
  }
}

TEST(Pcf8574Address, CoversBothPartVariants) {
  // Walks the whole 7-bit address space; two blocks of eight addresses must be accepted and their
  // direct neighbours refused.
  for (int address = 0; address < 0x80; ++address) {
    const bool expected =
        (address >= 0x20 && address <= 0x27) || (address >= 0x38 && address <= 0x3F);
    EXPECT_EQ(IsPcf8574Address(address), expected) << address;
  }
}

TEST(Pcf8574PinMaps, AreFoundByNameWithoutCase) {
  ASSERT_NE(FindPcf8574PinMap("STANDARD"), nullptr);
  EXPECT_EQ(FindPcf8574PinMap("Standard")->E, 2);
  EXPECT_EQ(FindPcf8574PinMap("e4-RS6")->Rs, 6);
  EXPECT_EQ(FindPcf8574PinMap("none"), nullptr);
  EXPECT_EQ(KnownPcf8574PinMaps().front().Name, "standard");
}

}  // namespace
}  // namespace lcdbench

namespace lcdbench {
namespace {

// An i2c-dev with expanders at given addresses on given adapters.
class ScanSystem final : public I2cSystem {
 public:
  // Adapter path to the addresses that answer a read. The keys are also the adapter list, so the
  // search meets them in sorted order.
  std::map<std::string, std::set<std::uint16_t>> Answering;
  std::map<std::string, int> OpenErrors;
  std::set<std::uint16_t> HeldByDriver;
  // Addresses that were actually read, merged over all adapters. One held by a driver never gets
  // here, because SetSlave refuses it first.
  std::set<std::uint16_t> Asked;
  int OpenFds = 0;

  std::vector<std::string> ListAdapters() override {
    std::vector<std::string> names;
    for (const auto& [name, addresses] : Answering) {
      names.push_back(name);
    }
    return names;
  }
  int Open(const std::string& path) override {
    if (OpenErrors.count(path) != 0) {
      return -OpenErrors[path];
    }
    // Reads are answered for the adapter opened last, whatever descriptor is passed, so this fake
    // suits a search that has one adapter open at a time.
    current_ = path;
    ++OpenFds;
    return 3;
  }
  int SetSlave(int, std::uint16_t address) override {
    if (HeldByDriver.count(address) != 0) {
      return -EBUSY;
    }
    slave_ = address;
    return 0;
  }
  int Write(int, const std::uint8_t*, std::size_t) override {
    // A write would change the outputs of whatever device sits at the address, so any write during
    // the search fails the test.
    ADD_FAILURE() << "the search writes nothing";
    return -EIO;
  }
  int Read(int, std::uint8_t* bytes, std::size_t count) override {
    Asked.insert(slave_);
    if (Answering[current_].count(slave_) == 0) {
      return -EREMOTEIO;
    }
    bytes[0] = 0xFF;
    return static_cast<int>(count);
  }
  void Close(int) override { --OpenFds; }

 private:
  std::string current_;
  std::uint16_t slave_ = 0;
};

TEST(Pcf8574Scan, ListsEveryAdapterWithTheExpandersThatAnswer) {
  ScanSystem system;
  system.Answering["/dev/i2c-0"] = {};
  system.Answering["/dev/i2c-1"] = {0x27, 0x3F, 0x50};
  system.Answering["/dev/i2c-2"] = {0x20};
  system.OpenErrors["/dev/i2c-2"] = EACCES;
  system.HeldByDriver = {0x3F};
  const std::vector<I2cAdapterScan> scans = ScanPcf8574(system);
  ASSERT_EQ(scans.size(), 3u);
  EXPECT_EQ(scans[0].Adapter, "/dev/i2c-0");
  EXPECT_TRUE(scans[0].Addresses.empty());
  EXPECT_EQ(scans[1].Addresses, (std::vector<std::uint16_t>{0x27}));
  EXPECT_EQ(scans[1].OpenError, 0);
  // An adapter that cannot be opened stays in the result with its errno, and does not end the
  // search.
  EXPECT_EQ(scans[2].OpenError, EACCES);
  // Only the two expander ranges are asked; 0x50 (an EEPROM) is left alone.
  EXPECT_EQ(system.Asked.count(0x50), 0u);
  EXPECT_EQ(system.Asked.size(), 15u);  // 16 addresses, one held by a driver
  EXPECT_EQ(system.OpenFds, 0);
}

}  // namespace
}  // namespace lcdbench
