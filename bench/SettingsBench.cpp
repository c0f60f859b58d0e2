// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and saving the settings file, from a typical file to the large and
// odd ones that must still read in reasonable time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/Settings.h"

namespace {

using namespace lcdbench;

// Times loading and saving of settings files whose text is first built in memory as one string.
// Load and Save write that text to a temporary file before their timed loop, so building it and
// the first write stay out of the measured time. The file name varies only with the process id, so
// two BenchFile objects alive at once would share one file, and the first destroyed would remove
// it for both.
struct BenchFile {
  explicit BenchFile(const std::string& bytes) {
    path = std::filesystem::temp_directory_path() /
           ("lcdbench-bench-" + std::to_string(::getpid()) + ".INI");
    // The unnamed stream ends with this statement, which flushes and closes the file before a
    // benchmark opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~BenchFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
};

std::string TypicalFile() {
  std::string file = "[COMMON]\r\nLPTADDRESS=888\r\nLPTBIDIR=0\r\nDISPLAYTYPE=WD-C2704M-1HNN\r\n";
  file += "[UserdefChars]\r\n";
  for (int i = 0; i < 64; ++i) {
    // Eight rows for each of eight characters: i = 10 gives CHAR1_ROW2, i = 63 the last,
    // CHAR7_ROW7.
    file += "CHAR" + std::to_string(i / 8) + "_ROW" + std::to_string(i % 8) + "=17\r\n";
  }
  for (int p = 0; p < 10; ++p) {
    file += "[Type " + std::to_string(p) + "]\r\nTxtResX=40\r\nTxtResY=4\r\n";
    for (int k = 1; k <= 8; ++k) {
      file +=
          "CharAdr" + std::to_string(k) + "=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19\r\n";
      file += "Text" + std::to_string(k) + "=Zeile " + std::to_string(k) + "\r\n";
    }
  }
  return file;
}

// DISPLAYTYPE names the last section written, S99999, whose TxtResX is 99999 % 40 = 39.
std::string ManySections() {
  std::string file = "[COMMON]\nDISPLAYTYPE=S99999\n";
  for (int i = 0; i < 100000; ++i) {
    file += "[S" + std::to_string(i) + "]\nTxtResX=" + std::to_string(i % 40) + "\n";
  }
  return file;
}

// A single value of 10 * 1024 * 1024 = 10485760 characters.
std::string HugeLine() {
  return "[COMMON]\nDISPLAYTYPE=P\n[P]\nText1=" + std::string(10 * 1024 * 1024, 'x') + "\n";
}

void Load(benchmark::State& state, const std::string& bytes) {
  const BenchFile file(bytes);
  for (auto _ : state) {
    LoadedSettings settings = LoadSettings(file.path, &Utf8ToCp1252);
    benchmark::DoNotOptimize(settings);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Save(benchmark::State& state, const std::string& bytes) {
  const BenchFile file(bytes);
  const PortSettings port;
  const UserCharSet chars{};
  for (auto _ : state) {
    // The first save meets the generated file, each later one whatever the save before it left.
    SaveSettings(file.path, port, chars);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadTypical(benchmark::State& state) {
  Load(state, TypicalFile());
}
void BM_LoadManySections(benchmark::State& state) {
  Load(state, ManySections());
}
void BM_LoadHugeLine(benchmark::State& state) {
  Load(state, HugeLine());
}
void BM_SaveTypical(benchmark::State& state) {
  Save(state, TypicalFile());
}
void BM_SaveManySections(benchmark::State& state) {
  Save(state, ManySections());
}

BENCHMARK(BM_LoadTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadManySections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHugeLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveManySections)->Unit(benchmark::kMillisecond);

}  // namespace
