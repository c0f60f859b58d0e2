// SPDX-License-Identifier: GPL-3.0-or-later
// The display bus in real time: how close WaitMs comes to the time asked for
// after a real calibration, idle and with every core kept busy by threads
// started here, and what the bus itself adds to each byte on a port that
// costs nothing. load 0: idle; 1: busy while waiting; 2: busy while
// calibrating.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "bus/Clock.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/PortIo.h"

namespace lcdbench {
namespace {

// Keeps every core busy with a spinning thread while it lives: the
// situation in which a count-based delay runs short.
class CoreLoad {
 public:
  CoreLoad() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      threads_.emplace_back([this] {
        std::uint64_t spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) {
          benchmark::DoNotOptimize(++spin);
        }
      });
    }
  }
  ~CoreLoad() {
    stop_.store(true);
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }
  CoreLoad(const CoreLoad&) = delete;
  CoreLoad& operator=(const CoreLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

enum Load : std::int64_t {
  kIdle = 0,         // calibrated and measured without load
  kBusy = 1,         // calibrated idle, measured with every core busy
  kBusyAtStart = 2,  // calibrated with every core busy, measured idle
};

// measured / requested duration of WaitMs(ms); counters give the spread.
void BM_WaitMsAccuracy(benchmark::State& state) {
  const auto ms = static_cast<std::int32_t>(state.range(0));
  const auto load = static_cast<Load>(state.range(1));
  NullPortIo port;
  SteadyClock clock;
  DisplayBus bus(port, clock);
  {
    std::optional<CoreLoad> calibrationLoad;
    if (load == kBusyAtStart) {
      calibrationLoad.emplace();
    }
    bus.CalibrateDelay();  // 500 ms, as at program start
  }
  std::optional<CoreLoad> waitLoad;
  if (load == kBusy) {
    waitLoad.emplace();
  }
  std::vector<double> ratios;
  ratios.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bus.WaitMs(ms);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ratios.push_back(std::chrono::duration<double, std::milli>(elapsed).count() / ms);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["median"] = ratios[ratios.size() / 2];
  state.counters["min"] = ratios.front();
  state.counters["max"] = ratios.back();
  state.counters["LoopsPerMs"] = static_cast<double>(bus.LoopsPerMs());
}
void WaitCases(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"ms", "load"});
  for (const std::int64_t load : {kIdle, kBusy, kBusyAtStart}) {
    bench->Args({1, load})->Args({3, load})->Args({5, load})->Args({100, load});
  }
}
BENCHMARK(BM_WaitMsAccuracy)->Apply(WaitCases)->Iterations(100)->Unit(benchmark::kMillisecond);

// How far calibrations on this machine differ from each other: the bound
// on how exact a calibrated delay can be here.
void BM_CalibrationSpread(benchmark::State& state) {
  NullPortIo port;
  SteadyClock clock;
  DisplayBus bus(port, clock);
  std::vector<double> loops;
  for (auto _ : state) {
    bus.CalibrateDelay();
    loops.push_back(static_cast<double>(bus.LoopsPerMs()));
  }
  std::sort(loops.begin(), loops.end());
  state.counters["LoopsPerMsMin"] = loops.front();
  state.counters["LoopsPerMsMax"] = loops.back();
  state.counters["maxOverMin"] = loops.back() / loops.front();
}
BENCHMARK(BM_CalibrationSpread)->Iterations(6)->Unit(benchmark::kMillisecond);

// A port that answers "ready" at once and costs nothing but the call.
class FreePort final : public PortIo {
 public:
  [[gnu::noinline]] void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    sink_ += static_cast<std::uint32_t>(port) + value;
  }
  [[gnu::noinline]] std::uint8_t PortReadByte(std::uint16_t) override { return 0x00; }
  bool PortDriverStarted() const override { return true; }

 private:
  std::uint32_t sink_ = 0;
};

void BM_SendDataBidirectional(benchmark::State& state) {
  FreePort port;
  SteadyClock clock;
  DisplayBus bus(port, clock);
  bus.Apply({.LptBidir = true});
  std::uint8_t value = 0;
  for (auto _ : state) {
    bus.SendData(value++, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendDataBidirectional);

// The same port calls as one bidirectional SendData, without the bus.
void BM_PortCallsOfOneByte(benchmark::State& state) {
  FreePort free_port;
  PortIo* port = &free_port;
  benchmark::DoNotOptimize(port);  // no devirtualisation: calls as the bus makes them
  std::uint8_t value = 0;
  for (auto _ : state) {
    const std::uint8_t ecr = port->PortReadByte(0x77A);
    port->PortWriteByte(0x77A, static_cast<std::uint8_t>((ecr & 0x1F) | 0x20));
    port->PortWriteByte(0x37A, 0x2F);
    port->PortWriteByte(0x37A, 0x2E);
    benchmark::DoNotOptimize(port->PortReadByte(0x378));
    port->PortWriteByte(0x37A, 0x2F);
    port->PortWriteByte(0x37A, 0x0B);
    port->PortWriteByte(0x378, value++);
    port->PortWriteByte(0x37A, 0x09);
    port->PortWriteByte(0x37A, 0x08);
    port->PortWriteByte(0x37A, 0x09);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PortCallsOfOneByte);

}  // namespace
}  // namespace lcdbench
