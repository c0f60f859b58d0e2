// SPDX-License-Identifier: GPL-3.0-or-later
// The --vcd file as the people who doubt a module read it: sigrok-cli's
// parallel decoder, clocked by each controller's enable on its falling
// edge, must give exactly the bytes (nibbles on a 4-bit link) that
// "Display initialisieren" and "Text übertragen" strobed into that
// controller, on every simulated link. The decoder prints a word when the
// next edge comes, so the last pulse of a file is never printed; and the
// Debian build aborts at exit after printing everything, so its output is
// judged, not its exit status. Without sigrok-cli the test says so and is
// skipped (scripts/setup.sh installs it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "link/LinkInUse.h"
#include "link/VcdFile.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/link/StrobeRecorder.h"

namespace lcdbench {
namespace {

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) /
         ("lcdbench-sigrok-" + std::to_string(::getpid()) + "-" + name + ".vcd");
}

bool HaveSigrokCli() {
  return std::system("command -v sigrok-cli >/dev/null 2>&1") == 0;
}

// The words sigrok-cli's parallel decoder finds in `file`, clocked by
// `clock` on its falling edge, with D0-D7 (or D4-D7 as d0-d3).
std::vector<unsigned> DecodedWords(const std::filesystem::path& file, const std::string& clock,
                                   int dataLines) {
  std::string command = "sigrok-cli -I vcd -i '" + file.string() + "' -P parallel:clk=" + clock;
  const int first = dataLines == 8 ? 0 : 4;
  for (int bit = 0; bit < dataLines; ++bit) {
    command += ":d" + std::to_string(bit) + "=D" + std::to_string(first + bit);
  }
  command += ":clock_edge=falling 2>/dev/null";
  std::vector<unsigned> words;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "popen: " << command;
    return words;
  }
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // "parallel-1: 38"
    std::istringstream in(line);
    std::string source;
    std::string word;
    if (in >> source >> word && source.rfind("parallel", 0) == 0) {
      words.push_back(static_cast<unsigned>(std::stoul(word, nullptr, 16)));
    }
  }
  ::pclose(pipe);
  return words;
}

template <typename Value>
std::string Hex(const std::vector<Value>& values) {
  std::string text;
  for (Value value : values) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(value));
    text += hex;
  }
  return text;
}

struct SigrokCase {
  const char* name;
  LinkSettings link;
  int dataLines;
};

void PrintTo(const SigrokCase& c, std::ostream* out) {
  *out << c.name;
}

LinkSettings WithoutReadBack(LinkSettings settings) {
  // Only the strobes the display operations ask for: no busy-flag reads,
  // whose enable pulses the decoder would print as words too.
  settings.I2c.ReadBack = false;
  settings.Gpio.ReadBack = false;
  return settings;
}

class VcdSigrokTest : public ::testing::TestWithParam<SigrokCase> {};

TEST_P(VcdSigrokTest, DecodesToTheBytesStrobedIntoEachController) {
  if (!HaveSigrokCli()) {
    GTEST_SKIP() << "sigrok-cli fehlt (Debian-Paket sigrok-cli, scripts/setup.sh): die Signaldatei "
                    "wird hier nicht mit ihm dekodiert";
  }
  const SigrokCase& c = GetParam();
  const std::filesystem::path file = TempFile(c.name);
  FakeClock clock;
  std::array<std::vector<std::uint8_t>, 2> strobed;
  {
    std::error_code error;
    std::unique_ptr<VcdFile> vcd = VcdFile::Open(file, clock, clock.Now(), error);
    ASSERT_NE(vcd, nullptr) << error.message();
    LinkStart start;
    start.Link = c.link;
    start.Port = PortOption::Sim;
    LinkInUse link(start, LinkSystems{}, clock, nullptr, std::move(vcd));
    // The parallel port's 3 ms waits, each some hundred clock reads.
    link.ParallelPortBus().SetLoopsPerMs(100);
    StrobeRecorder recorder(link.Display(), c.dataLines);
    const DisplayProfile profile = BuiltInProfile();
    const DisplayChoices choices;
    const UserCharSet userChars{};
    const DisplayContext context{recorder, profile, choices, userChars};
    InitialiseDisplay(context);
    link.EndCommand();
    SendText(context, {"Kavrek 0123", "abc", "XYZ", "Ende"});
    link.EndCommand();
    strobed = {recorder.Pulses(0), recorder.Pulses(1)};
  }
  for (std::uint8_t ctrl = 0; ctrl < 2; ++ctrl) {
    const std::vector<unsigned> words = DecodedWords(file, ctrl == 0 ? "E1" : "E2", c.dataLines);
    const std::vector<std::uint8_t>& expected = strobed[ctrl];
    ASSERT_GT(expected.size(), 20u) << "controller " << int(ctrl);
    // Every pulse but the file's last one.
    ASSERT_EQ(words.size(), expected.size() - 1)
        << "controller " << int(ctrl) << "\n decoded: " << Hex(words)
        << "\n strobed: " << Hex(expected);
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i], expected[i]) << "controller " << int(ctrl) << ", pulse " << i;
    }
  }
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLink, VcdSigrokTest,
    ::testing::Values(SigrokCase{"ParallelPort", LinkSettings{}, 8},
                      SigrokCase{"SimI2c", WithoutReadBack(SimulatedI2cLink()), 4},
                      SigrokCase{"SimGpio4", WithoutReadBack(SimulatedGpioLink(false)), 4},
                      SigrokCase{"SimGpio8", WithoutReadBack(SimulatedGpioLink(true)), 8}),
    [](const ::testing::TestParamInfo<SigrokCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
