// SPDX-License-Identifier: GPL-3.0-or-later
// The endurance test's speed: bytes written and read back per second on the
// simulated module, set against the sum of the module's own execution times
// for those bytes (37 us a byte, 1.52 ms a clear, at 270 kHz), the limit no
// link can beat. Over the parallel port in bidirectional mode on the real
// clock (goal: ratio >= 0.9); over sim:i2c with the bus time of every
// transaction counted at 100 kHz, as the I2C bench does.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bus/Hd44780Instructions.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "selftest/EnduranceRun.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"

namespace lcdbench {
namespace {

using Seconds = std::chrono::duration<double>;
// Fixes the work of one benchmark iteration: each EnduranceRun built from Plan() is limited by
// this count, not by a time.
constexpr int kRounds = 20;

// Passes everything on and adds up what the controllers need for it.
class NeededTime final : public DisplayLink {
 public:
  // Keeps only a reference, so the wrapped link must outlive this object. The benchmarks build a
  // new wrapper in each iteration, which starts the sum at zero again.
  explicit NeededTime(DisplayLink& inner) : inner_(inner) {}
  double Needed = 0;  // seconds

  // Adds nothing to Needed, and neither does WaitMs: set-up and explicit waits count as elapsed
  // time only and so lower the ratio.
  void InitialiseInterface(std::uint8_t f) override { inner_.InitialiseInterface(f); }
  void PutCommand(std::uint8_t v, std::uint8_t c) override {
    Needed += Execution(v);
    inner_.PutCommand(v, c);
  }
  void SendCommand(std::uint8_t v, std::uint8_t c) override {
    Needed += Execution(v);
    inner_.SendCommand(v, c);
  }
  void SendData(std::uint8_t v, std::uint8_t c) override {
    Needed += Short();
    inner_.SendData(v, c);
  }
  void PutData(std::uint8_t v, std::uint8_t c) override {
    Needed += Short();
    inner_.PutData(v, c);
  }
  void WaitMs(std::int32_t n) override { inner_.WaitMs(n); }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  // Status reads add nothing to Needed, so time spent polling the busy flag shows up as the link's
  // overhead. The two data reads below do add an execution time, since the module has to fetch
  // each byte.
  std::uint8_t ReadStatus(std::uint8_t c) override { return inner_.ReadStatus(c); }
  std::uint8_t ReadData(std::uint8_t c) override {
    Needed += Short();
    return inner_.ReadData(c);
  }
  std::uint8_t ReadDataNow(std::uint8_t c) override {
    Needed += Short();
    return inner_.ReadDataNow(c);
  }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t s) override { inner_.MarkSilent(s); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t c) const override {
    return inner_.ReadyWaitLimit(c);
  }

 private:
  static double Short() { return Seconds(hd44780::kExecutionTime).count(); }
  static double Execution(std::uint8_t instruction) {
    // Bit 0 of the return-home instruction is a don't-care, so the mask makes 0x03 count as 0x02.
    // Clear is 0x01, which the mask would turn into 0, hence its own comparison.
    const bool clearOrHome =
        instruction == hd44780::kClearDisplay || (instruction & ~1) == hd44780::kReturnHome;
    return clearOrHome ? Seconds(hd44780::kClearOrHomeTime).count() : Short();
  }
  DisplayLink& inner_;
};

// Expects totals over all iterations, with both times in seconds. The errors counter is therefore
// a sum, not a figure per iteration.
void Report(benchmark::State& state, double bytes, long long errors, double needed,
            double elapsed) {
  state.counters["errors"] = static_cast<double>(errors);
  state.counters["bytes_per_s"] = bytes / elapsed;
  state.counters["limit_bytes_per_s"] = bytes / needed;
  // Equals bytes_per_s divided by limit_bytes_per_s, as the byte count cancels out: 0.9 s needed
  // in 1.0 s elapsed gives 0.9.
  state.counters["ratio"] = needed / elapsed;
}

EndurancePlan Plan() {
  EndurancePlan plan;
  plan.Until = EndurancePlan::Limit::Rounds;
  plan.Rounds = kRounds;
  return plan;
}

void ParallelPort(benchmark::State& state) {
  SteadyClock clock;
  SimulatedModule module(clock);
  DisplayBus bus(module, clock);
  // A fixed loop count takes the place of a CalibrateDelay run here.
  bus.SetLoopsPerMs(100000);
  bus.Apply({.LptBidir = true});
  // Called on the bus itself, before any NeededTime exists, so this set-up enters neither the
  // needed nor the elapsed time.
  bus.InitialiseInterface(0x38);
  bus.WaitMs(1);
  double needed = 0;
  double elapsed = 0;
  double bytes = 0;
  long long errors = 0;
  for (auto _ : state) {
    NeededTime counting(bus);
    EnduranceRun run({counting, clock, Plan(), 0x03});
    const auto start = clock.Now();
    // The body is empty because RunFor does the work in slices; the loop goes on until it returns
    // false.
    while (run.RunFor(std::chrono::milliseconds(40))) {
    }
    elapsed += Seconds(clock.Now() - start).count();
    needed += counting.Needed;
    bytes += static_cast<double>(run.Result().BytesWritten + run.Result().BytesRead);
    errors += run.Result().TotalErrors();
  }
  Report(state, bytes, errors, needed, elapsed);
}
// Real time makes the library choose its iterations by the wall clock, in which waits count even
// where they use no CPU time.
BENCHMARK(ParallelPort)->Unit(benchmark::kMillisecond)->UseRealTime();

// Time moves with the bus: each transaction takes its bits at 100 kHz,
// and every clock read a microsecond more.
class BusClock final : public Clock {
 public:
  // The step on every read lets a loop that only polls the clock reach its deadline, since nothing
  // but transfers moves the time otherwise.
  Duration Now() override {
    current_ += std::chrono::microseconds(1);
    return current_;
  }
  void Transfer(std::size_t bytes) {
    // Start, nine bits for the address and for each data byte, stop. Four data bytes give 1 + 9 *
    // 5 + 1 = 47 bits, or 470 us at 100 kHz.
    const long bits = 1 + 9 * static_cast<long>(1 + bytes) + 1;
    current_ += std::chrono::nanoseconds(static_cast<long long>(1e9 * bits / 100000.0));
  }

 private:
  Duration current_{};
};

// Owns neither the expander nor the clock; both must outlive it. Only Write and Read cost bus
// time.
class TimedI2c final : public I2cSystem {
 public:
  TimedI2c(SimulatedPcf8574& inner, BusClock& clock) : inner_(&inner), clock_(&clock) {}
  std::vector<std::string> ListAdapters() override { return inner_->ListAdapters(); }
  int Open(const std::string& path) override { return inner_->Open(path); }
  int SetSlave(int fd, std::uint16_t address) override { return inner_->SetSlave(fd, address); }
  int Write(int fd, const std::uint8_t* bytes, std::size_t count) override {
    // The clock moves before the bytes are passed on, so the module, which runs on the same clock,
    // sees them at the end of the transaction.
    clock_->Transfer(count);
    return inner_->Write(fd, bytes, count);
  }
  int Read(int fd, std::uint8_t* bytes, std::size_t count) override {
    clock_->Transfer(count);
    return inner_->Read(fd, bytes, count);
  }
  void Close(int fd) override { inner_->Close(fd); }

 private:
  SimulatedPcf8574* inner_;
  BusClock* clock_;
};

void I2cAt100Khz(benchmark::State& state) {
  BusClock clock;
  // Module, link, run and TimedI2c share this one clock, so execution times and bus times add up
  // on a single scale.
  SimulatedModule module(clock);
  SimulatedPcf8574 expander(module, KnownPcf8574PinMaps().front());
  TimedI2c i2c(expander, clock);
  Pcf8574Wiring wiring;
  Pcf8574Lines lines(i2c, wiring);
  lines.Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress);
  LineLink link(lines, clock, true);
  link.InitialiseInterface(0x28);
  double needed = 0;
  double elapsed = 0;
  double bytes = 0;
  long long errors = 0;
  for (auto _ : state) {
    NeededTime counting(link);
    EnduranceRun run({counting, clock, Plan(), 0x01, 0x28, 4});
    const auto start = clock.Now();
    while (run.RunFor(std::chrono::milliseconds(40))) {
    }
    // Simulated time, including the microsecond that the closing clock read itself adds.
    elapsed += Seconds(clock.Now() - start).count();
    needed += counting.Needed;
    bytes += static_cast<double>(run.Result().BytesWritten + run.Result().BytesRead);
    errors += run.Result().TotalErrors();
  }
  Report(state, bytes, errors, needed, elapsed);
}
// The time the library prints is what the simulation costs the host; the bus speed is found in the
// counters alone.
BENCHMARK(I2cAt100Khz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lcdbench
