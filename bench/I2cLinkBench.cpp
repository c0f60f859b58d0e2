// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C backpack link's bus use: a full 20x4 screen (SendText) through the
// link into the simulated module behind the simulated PCF8574, with the bus
// time of every transaction computed from its bits at 100 and 400 kHz, set
// against the bit-time limit of the display bytes themselves (four expander
// bytes and the address per display byte). Goal: ratio <= 1.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "display/ModuleLayouts.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"

namespace lcdbench {
namespace {

// Bits on the wire of one transaction: start, address byte and data bytes
// (eight bits and the acknowledge each), stop.
long TransactionBits(std::size_t bytes) {
  return 1 + 9 * static_cast<long>(1 + bytes) + 1;
}

// Time moves with the bus: each transaction takes its bits at the bus clock,
// and every clock read a microsecond more (the link's wait loops read it).
class BusClock final : public Clock {
 public:
  explicit BusClock(double hertz) : hertz_(hertz) {}
  Duration Now() override {
    current_ += std::chrono::microseconds(1);
    return current_;
  }
  void Transfer(std::size_t bytes) {
    current_ += std::chrono::nanoseconds(
        static_cast<long long>(1e9 * static_cast<double>(TransactionBits(bytes)) / hertz_));
  }

 private:
  double hertz_;
  Duration current_{};
};

// The simulated expander, with every transaction counted and timed.
class CountingI2c final : public I2cSystem {
 public:
  CountingI2c(SimulatedPcf8574& inner, BusClock& clock) : inner_(&inner), clock_(&clock) {}
  std::vector<std::string> ListAdapters() override { return inner_->ListAdapters(); }
  int Open(const std::string& path) override { return inner_->Open(path); }
  int SetSlave(int fd, std::uint16_t address) override { return inner_->SetSlave(fd, address); }
  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override {
    Count(count);
    return inner_->Write(fd, bytes, count);
  }
  int Read(int fd, std::uint8_t* bytes, std::size_t count) override {
    Count(count);
    return inner_->Read(fd, bytes, count);
  }
  void Close(int fd) override { inner_->Close(fd); }

  void Reset() { bits = 0, wireBytes = 0, transactions = 0; }
  long bits = 0;
  long wireBytes = 0;  // address bytes included
  long transactions = 0;

 private:
  void Count(std::size_t count) {
    bits += TransactionBits(count);
    wireBytes += 1 + static_cast<long>(count);
    ++transactions;
    clock_->Transfer(count);
  }
  SimulatedPcf8574* inner_;
  BusClock* clock_;
};

void FullScreen(benchmark::State& state) {
  const double hertz = static_cast<double>(state.range(0));
  const bool readBack = state.range(1) != 0;
  BusClock clock(hertz);
  SimulatedModule module(clock);
  SimulatedPcf8574 expander(module, KnownPcf8574PinMaps().front());
  CountingI2c i2c(expander, clock);
  Pcf8574Wiring wiring;
  Pcf8574Lines lines(i2c, wiring, clock);
  lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress);
  LineLink link(lines, clock, readBack);

  DisplayProfile profile = BuiltInProfile();
  ApplyModuleLayout(ModuleLayout::L20x4, profile);
  DisplayChoices choices;
  UserCharSet userChars{};
  const DisplayContext context{link, profile, choices, userChars};
  InitialiseDisplay(context);
  const std::vector<std::string> text = {"Erste Zeile 12345678", "Zweite Zeile 2345678",
                                         "Dritte Zeile 2345678", "Vierte Zeile 2345678"};
  // Display bytes of one screen: 80 characters, a set-address instruction at
  // each of the four row starts and the cursor instruction at the end.
  constexpr long kDisplayBytes = 80 + 4 + 1;
  for (auto _ : state) {
    i2c.Reset();
    SendText(context, text);
  }
  const double limitBits = static_cast<double>(kDisplayBytes) * TransactionBits(4);
  state.counters["i2c_bytes_per_display_byte"] =
      static_cast<double>(i2c.wireBytes) / static_cast<double>(kDisplayBytes);
  state.counters["transactions"] = static_cast<double>(i2c.transactions);
  state.counters["bus_time_ms"] = 1e3 * static_cast<double>(i2c.bits) / hertz;
  state.counters["bit_time_limit_ms"] = 1e3 * limitBits / hertz;
  state.counters["ratio"] = static_cast<double>(i2c.bits) / limitBits;
  // For scale: against the expander bytes' own 36 bits alone, without the
  // address byte and start and stop that every transaction needs.
  state.counters["ratio_to_expander_bits"] =
      static_cast<double>(i2c.bits) / (static_cast<double>(kDisplayBytes) * 36.0);
  state.counters["lost_bytes"] = static_cast<double>(module.Controller(0).LostBytes());
}

// 100 and 400 kHz; busy flag off (timed waits) and on.
BENCHMARK(FullScreen)->ArgsProduct({{100000, 400000}, {0, 1}})->ArgNames({"hz", "readback"});

}  // namespace
}  // namespace lcdbench
