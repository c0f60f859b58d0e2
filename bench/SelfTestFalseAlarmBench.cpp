// SPDX-License-Identifier: GPL-3.0-or-later
// False alarms of the self-test on a busy PC: the whole self-test on the
// real clock over each of the four simulated links (the parallel port in
// bidirectional mode, sim:i2c, sim:gpio4, sim:gpio8), one thread per link,
// while spinning threads keep every other core busy. Every module is
// healthy, its oscillator in turn at 190, 270 and 350 kHz (the datasheet's
// range): any verdict other than "in order" is a false alarm. Counters per
// link: runs, false_alarms, rate, mean_ms and max_ms of one run.
// LCDBENCH_FALSE_ALARM_RUNS sets the runs per link (default 50).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/gpio/GpioLines.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayProfile.h"
#include "display/TestPatterns.h"
#include "selftest/SelfTestRun.h"
#include "sim/SimulatedGpioChip.h"
#include "sim/SimulatedModule.h"
#include "sim/SimulatedPcf8574.h"

namespace lcdbench {
namespace {

class Unattended final : public SelfTestObserver {
 public:
  bool Progress(int, int) override { return true; }
};

// One simulated link with its module, on the real clock.
struct Rig {
  SteadyClock clock;
  SimulatedModule module{clock};
  std::unique_ptr<DisplayBus> bus;
  std::unique_ptr<I2cSystem> expander;
  std::unique_ptr<GpioSystem> chip;
  std::unique_ptr<ModuleLines> lines;
  std::unique_ptr<LineLink> lineLink;
  int dataLines = 8;

  DisplayLink& Link() { return bus ? static_cast<DisplayLink&>(*bus) : *lineLink; }
};

std::unique_ptr<Rig> MakeRig(int kind) {
  auto rig = std::make_unique<Rig>();
  if (kind == 0) {
    rig->bus = std::make_unique<DisplayBus>(rig->module, rig->clock);
    rig->bus->Apply({.LptBidir = true});
    rig->bus->CalibrateDelay();
    return rig;
  }
  if (kind == 1) {
    const I2cLinkSettings settings = SimulatedI2cLink().I2c;
    rig->expander = std::make_unique<SimulatedPcf8574>(rig->module, settings.Wiring.Map,
                                                       settings.Wiring.SecondEnable);
    auto lines = std::make_unique<Pcf8574Lines>(*rig->expander, settings.Wiring);
    lines->Open(SimulatedPcf8574::kAdapter, SimulatedPcf8574::kDefaultAddress);
    rig->lines = std::move(lines);
    rig->dataLines = 4;
  } else {
    const GpioLinkSettings settings = SimulatedGpioLink(kind == 3).Gpio;
    rig->chip = std::make_unique<SimulatedGpioChip>(rig->module, settings);
    auto lines = std::make_unique<GpioLines>(*rig->chip, settings);
    lines->Open();
    rig->lines = std::move(lines);
    rig->dataLines = kind == 3 ? 8 : 4;
  }
  rig->lineLink = std::make_unique<LineLink>(*rig->lines, rig->clock, true);
  return rig;
}

constexpr const char* kLinkNames[] = {"lpt", "i2c", "gpio4", "gpio8"};
constexpr int kLinks = 4;
constexpr int kClocksKhz[] = {190, 270, 350};

struct Tally {
  int Runs = 0;
  int FalseAlarms = 0;
  double TotalMs = 0;
  double MaxMs = 0;
};

void RunLink(int kind, int runs, Tally& tally) {
  const std::unique_ptr<Rig> rig = MakeRig(kind);
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const std::vector<std::string> lines(profile.Texts.begin(), profile.Texts.end());
  for (int i = 0; i < runs; ++i) {
    SimFaults faults;
    faults.ClockKhz = kClocksKhz[i % 3];
    rig->module.SetFaults(faults);
    DisplayLink& link = rig->Link();
    const SelfTestSetup setup{
        link, rig->clock, {link, profile, choices, userChars}, lines, rig->dataLines};
    Unattended observer;
    const auto start = std::chrono::steady_clock::now();
    const SelfTestResult result = RunSelfTest(setup, observer);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++tally.Runs;
    tally.FalseAlarms += result.ModuleOk() ? 0 : 1;
    tally.TotalMs += ms;
    tally.MaxMs = std::max(tally.MaxMs, ms);
  }
}

int RunsPerLink() {
  const char* text = std::getenv("LCDBENCH_FALSE_ALARM_RUNS");
  const int runs = text != nullptr ? std::atoi(text) : 0;
  return runs > 0 ? runs : 50;
}

void FalseAlarmsOnABusyPc(benchmark::State& state) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int runs = RunsPerLink();
  Tally tallies[kLinks];
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    // Every core the self-tests leave is kept busy.
    for (int i = 0; i < std::max(0, cores - kLinks); ++i) {
      spinners.emplace_back([&stop] {
        std::uint64_t work = 0;
        while (!stop.load(std::memory_order_relaxed)) {
          benchmark::DoNotOptimize(++work);
        }
      });
    }
    std::vector<std::thread> links;
    for (int kind = 0; kind < kLinks; ++kind) {
      links.emplace_back([kind, runs, &tallies] { RunLink(kind, runs, tallies[kind]); });
    }
    for (std::thread& t : links) {
      t.join();
    }
    stop = true;
    for (std::thread& t : spinners) {
      t.join();
    }
  }
  state.counters["cores"] = cores;
  for (int kind = 0; kind < kLinks; ++kind) {
    const Tally& t = tallies[kind];
    const std::string name = kLinkNames[kind];
    state.counters[name + "_runs"] = t.Runs;
    state.counters[name + "_false_alarms"] = t.FalseAlarms;
    state.counters[name + "_rate"] = t.Runs > 0 ? static_cast<double>(t.FalseAlarms) / t.Runs : 0;
    state.counters[name + "_mean_ms"] = t.Runs > 0 ? t.TotalMs / t.Runs : 0;
    state.counters[name + "_max_ms"] = t.MaxMs;
  }
}
BENCHMARK(FalseAlarmsOnABusyPc)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace lcdbench
