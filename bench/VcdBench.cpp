// SPDX-License-Identifier: GPL-3.0-or-later
// What the --vcd file and the "Signalverlauf" window's recording cost: a
// full-screen "Text übertragen" of the built-in 27x4 module over the
// simulated parallel port in bidirectional mode (every byte waits for the
// busy flag, so the polls run as fast as the port answers), on the
// program's own clock. The goal: with the value change dump it takes at
// most 10 % longer than with no trace at all. The recording (kept in
// memory for the window) is measured the same way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bus/Clock.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "link/LinkInUse.h"
#include "link/SignalRecording.h"
#include "link/VcdFile.h"

namespace lcdbench {
namespace {

std::filesystem::path VcdPath() {
  return std::filesystem::temp_directory_path() /
         ("lcdbench-vcd-bench-" + std::to_string(::getpid()) + ".vcd");
}

enum class Listener { None, Vcd, Recording };

void FullScreen(benchmark::State& state, Listener listener) {
  SteadyClock clock;
  std::unique_ptr<VcdFile> vcd;
  if (listener == Listener::Vcd) {
    std::error_code error;
    vcd = VcdFile::Open(VcdPath(), clock, clock.Now(), error);
    if (vcd == nullptr) {
      state.SkipWithError(error.message().c_str());
      return;
    }
  }
  LinkInUse link(LinkStart{{}, PortOption::Sim, 0x378}, LinkSystems{}, clock, nullptr,
                 std::move(vcd));
  link.ParallelPortBus().Apply({.LptBidir = true});
  SignalRecording recording(clock);
  if (listener == Listener::Recording) {
    link.Trace().Attach(recording);
  }
  const DisplayProfile profile = BuiltInProfile();
  const DisplayChoices choices;
  const UserCharSet userChars{};
  const DisplayContext context{link.Display(), profile, choices, userChars};
  InitialiseDisplay(context);
  link.EndCommand();
  const std::vector<std::string> lines(4, std::string(27, 'K'));
  for (auto _ : state) {
    SendText(context, lines);
    link.EndCommand();
  }
  state.SetItemsProcessed(state.iterations() * 27 * 4);
  if (listener == Listener::Recording) {
    state.counters["changes_kept"] = static_cast<double>(recording.Last().Samples.size());
    link.Trace().Detach(recording);
  }
  std::filesystem::remove(VcdPath());
}

void BM_FullScreenBidirNoTrace(benchmark::State& state) {
  FullScreen(state, Listener::None);
}
BENCHMARK(BM_FullScreenBidirNoTrace)->Unit(benchmark::kMillisecond);

void BM_FullScreenBidirVcd(benchmark::State& state) {
  FullScreen(state, Listener::Vcd);
}
BENCHMARK(BM_FullScreenBidirVcd)->Unit(benchmark::kMillisecond);

void BM_FullScreenBidirRecording(benchmark::State& state) {
  FullScreen(state, Listener::Recording);
}
BENCHMARK(BM_FullScreenBidirRecording)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lcdbench
