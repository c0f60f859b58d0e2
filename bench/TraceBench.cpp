// SPDX-License-Identifier: GPL-3.0-or-later
// What the --trace file costs: a busy-flag wait polls as fast as the port
// answers, and every access passes the decorator, the shortening and the
// file. Figures: accesses per second through the whole chain for a run of
// identical polls (the usual case, shortened) and for accesses that never
// repeat (every one a line), and the cost of the decorator without a
// listener, which every run without --trace pays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bus/Clock.h"
#include "bus/TraceEvents.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/TracingPortIo.h"
#include "link/TraceFile.h"

namespace lcdbench {
namespace {

class CountingClock final : public Clock {
 public:
  Duration Now() override { return now_ += std::chrono::microseconds(1); }

 private:
  Duration now_{};
};

// A port whose busy flag is always set.
class BusyPort final : public PortIo {
 public:
  void PortWriteByte(std::uint16_t, std::uint8_t) override {}
  std::uint8_t PortReadByte(std::uint16_t) override { return 0x80; }
  bool PortDriverStarted() const override { return true; }
};

std::filesystem::path TracePath() {
  return std::filesystem::temp_directory_path() /
         ("lcdbench-trace-bench-" + std::to_string(::getpid()) + ".txt");
}

void BM_TracedBusyPolls(benchmark::State& state) {
  CountingClock clock;
  BusyPort port;
  std::error_code error;
  TraceHub hub(clock);
  auto file = TraceFile::Open(TracePath(), clock, error);
  hub.Attach(*file);
  TracingPortIo traced(port, hub);
  DisplayBus bus(traced, clock);
  bus.Apply({.LptBidir = true});
  std::int64_t polls = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      bus.ReadStatus(0);
    }
    polls += 1000;
  }
  hub.CommandEnded();
  state.SetItemsProcessed(polls * 7);  // seven accesses a status read
  state.counters["bytes_per_poll"] =
      static_cast<double>(std::filesystem::file_size(TracePath())) / static_cast<double>(polls);
  hub.Detach(*file);
  file.reset();
  std::filesystem::remove(TracePath());
}
BENCHMARK(BM_TracedBusyPolls);

void BM_TracedDistinctWrites(benchmark::State& state) {
  CountingClock clock;
  NullPortIo port;
  std::error_code error;
  TraceHub hub(clock);
  auto file = TraceFile::Open(TracePath(), clock, error);
  hub.Attach(*file);
  TracingPortIo traced(port, hub);
  std::int64_t writes = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      traced.PortWriteByte(0x378, static_cast<std::uint8_t>(writes + i));
    }
    writes += 1000;
    hub.CommandEnded();
  }
  state.SetItemsProcessed(writes);
  hub.Detach(*file);
  file.reset();
  std::filesystem::remove(TracePath());
}
BENCHMARK(BM_TracedDistinctWrites);

void BM_DecoratorWithoutListener(benchmark::State& state) {
  CountingClock clock;
  NullPortIo port;
  TraceHub hub(clock);
  TracingPortIo traced(port, hub);
  for (auto _ : state) {
    traced.PortWriteByte(0x378, 0x41);
    benchmark::DoNotOptimize(traced.PortReadByte(0x378));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DecoratorWithoutListener);

}  // namespace
}  // namespace lcdbench
