// SPDX-License-Identifier: GPL-3.0-or-later
// The whole self-test (both controllers, then the restore) on the simulated
// module in bidirectional mode, on the real clock. The figure that matters
// is "ratio": wall time over what the controllers need: the execution time
// of every transfer the test makes (37 us, 1.52 ms for clear and home) plus
// the waits the reset sequence requires. 1.0 would mean that waiting for
// the busy flag and the checks themselves cost nothing. Goal: <= 1.3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus/Hd44780Instructions.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayProfile.h"
#include "display/TestPatterns.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

using Seconds = std::chrono::duration<double>;

// Passes everything on and adds up the time the controllers need for it.
class NeededTime final : public DisplayLink {
 public:
  explicit NeededTime(DisplayLink& inner) : inner_(inner) {}
  double Needed = 0;  // seconds

  void InitialiseInterface(std::uint8_t functionSet) override {
    // Three function sets per controller, 5 ms and 1 ms apart.
    Needed += 6e-3 + 3 * Execution(functionSet);
    inner_.InitialiseInterface(functionSet);
  }
  void PutCommand(std::uint8_t value, std::uint8_t ctrl) override {
    Needed += Execution(value);
    inner_.PutCommand(value, ctrl);
  }
  void SendCommand(std::uint8_t value, std::uint8_t ctrl) override {
    Needed += Execution(value);
    inner_.SendCommand(value, ctrl);
  }
  void SendData(std::uint8_t value, std::uint8_t ctrl) override {
    Needed += Short();
    inner_.SendData(value, ctrl);
  }
  void PutData(std::uint8_t value, std::uint8_t ctrl) override {
    Needed += Short();
    inner_.PutData(value, ctrl);
  }
  void WaitMs(std::int32_t count) override {
    Needed += count * 1e-3;
    inner_.WaitMs(count);
  }
  bool CanReadBack() const override { return inner_.CanReadBack(); }
  std::uint8_t ReadStatus(std::uint8_t ctrl) override { return inner_.ReadStatus(ctrl); }
  std::uint8_t ReadData(std::uint8_t ctrl) override {
    Needed += Short();
    return inner_.ReadData(ctrl);
  }
  std::uint8_t ReadDataNow(std::uint8_t ctrl) override {
    Needed += Short();
    return inner_.ReadDataNow(ctrl);
  }
  int SlowestClockCoveredKhz() const override { return inner_.SlowestClockCoveredKhz(); }
  int CoverClockDownTo(int khz) override { return inner_.CoverClockDownTo(khz); }
  void BeginCommand() override { inner_.BeginCommand(); }
  void MarkSilent(std::uint8_t controllers) override { inner_.MarkSilent(controllers); }
  std::uint8_t SilentControllers() const override { return inner_.SilentControllers(); }
  std::chrono::milliseconds ReadyWaitLimit(std::uint8_t ctrl) const override {
    return inner_.ReadyWaitLimit(ctrl);
  }

 private:
  static double Short() { return Seconds(hd44780::kExecutionTime).count(); }
  static double Execution(std::uint8_t instruction) {
    const bool clearOrHome =
        instruction == hd44780::kClearDisplay || (instruction & ~1) == hd44780::kReturnHome;
    return clearOrHome ? Seconds(hd44780::kClearOrHomeTime).count() : Short();
  }

  DisplayLink& inner_;
};

class Unattended final : public SelfTestObserver {
 public:
  bool Progress(int, int) override { return true; }
};

void WholeSelfTest(benchmark::State& state) {
  SteadyClock clock;
  SimulatedModule module(clock);
  DisplayBus bus(module, clock);
  bus.Apply({.LptBidir = true});
  bus.CalibrateDelay();
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const std::vector<std::string> lines(profile.Texts.begin(), profile.Texts.end());

  double wall = 0;
  double needed = 0;
  double restoreWall = 0;
  double restoreNeeded = 0;
  bool ok = true;
  for (auto _ : state) {
    NeededTime counting(bus);
    const SelfTestSetup setup{counting, clock, {counting, profile, choices, userChars}, lines};
    Unattended observer;
    const auto start = std::chrono::steady_clock::now();
    const SelfTestResult result = RunSelfTest(setup, observer);
    wall += Seconds(std::chrono::steady_clock::now() - start).count();
    needed += counting.Needed;
    ok = ok && result.ModuleOk();
    // The restore alone, to see the checks without it.
    NeededTime restoring(bus);
    const auto restoreStart = std::chrono::steady_clock::now();
    RestoreDisplay({restoring, profile, choices, userChars}, lines);
    restoreWall += Seconds(std::chrono::steady_clock::now() - restoreStart).count();
    restoreNeeded += restoring.Needed;
  }
  state.counters["ratio"] = wall / needed;
  // The restore interleaves both controllers, whose execution times then
  // overlap: its share runs below 1. The checks alone, one controller at a
  // time:
  state.counters["checks_ratio"] = (wall - restoreWall) / (needed - restoreNeeded);
  state.counters["needed_ms"] = 1e3 * needed / static_cast<double>(state.iterations());
  state.counters["wall_ms"] = 1e3 * wall / static_cast<double>(state.iterations());
  if (!ok) {
    state.SkipWithError("the healthy module was not found in order");
  }
}
BENCHMARK(WholeSelfTest)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace lcdbench
