// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen SendText on the built-in 27x4 profile against the simulated
// module in bidirectional mode, on the real clock. The figure that matters
// is "ratio": wall time over the controllers' own execution time
// (112 bytes x 37 us); 1.0 would mean the busy-flag wait costs nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {
namespace {

constexpr double kExecutionSeconds = 112 * 37e-6;

void SendTextFullScreen(benchmark::State& state) {
  SteadyClock clock;
  SimulatedModule module(clock);
  DisplayBus bus(module, clock);
  bus.Apply({.LptBidir = true});
  bus.CalibrateDelay();
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const DisplayContext context{bus, profile, choices, userChars};
  InitialiseDisplay(context);
  const std::vector<std::string> lines = {
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ#0", "abcdefghijklmnopqrstuvwxyz!",
      "0123456789 \xE4\xF6\xFC\xDF 0123456789 ab", "The quick brown fox jumps o"};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SendText(context, lines);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio"] = seconds / (static_cast<double>(state.iterations()) * kExecutionSeconds);
  state.counters["lost"] =
      static_cast<double>(module.Controller(0).LostBytes() + module.Controller(1).LostBytes());
}

BENCHMARK(SendTextFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lcdbench
