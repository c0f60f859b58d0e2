// SPDX-License-Identifier: GPL-3.0-or-later
// GTKWave opens the --vcd file of "Display initialisieren" and "Text
// übertragen" on every simulated link without a complaint (it warns of
// times running back, unknown identifiers and the like) and finds one
// signal per line the link wires. It is a window program: it runs under
// xvfb-run with a script that counts the signals and quits. Without gtkwave
// or xvfb-run the test says so and is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bus/LinkSettings.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "link/LinkInUse.h"
#include "link/VcdFile.h"
#include "tests/fixtures/FakeClock.h"

namespace lcdbench {
namespace {

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) /
         ("lcdbench-gtkwave-" + std::to_string(::getpid()) + "-" + name);
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string text;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return text;
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    text += buffer;
  }
  ::pclose(pipe);
  return text;
}

struct GtkwaveCase {
  const char* name;
  LinkSettings link;
  int wires;
};

void PrintTo(const GtkwaveCase& c, std::ostream* out) {
  *out << c.name;
}

class VcdGtkwaveTest : public ::testing::TestWithParam<GtkwaveCase> {};

TEST_P(VcdGtkwaveTest, OpensWithoutComplaint) {
  if (!Have("gtkwave") || !Have("xvfb-run")) {
    GTEST_SKIP() << "gtkwave oder xvfb-run fehlt: die Signaldatei wird hier nicht mit GTKWave "
                    "geöffnet";
  }
  const GtkwaveCase& c = GetParam();
  const std::filesystem::path file = TempFile(std::string(c.name) + ".vcd");
  const std::filesystem::path script = TempFile(std::string(c.name) + ".tcl");
  {
    FakeClock clock;
    std::error_code error;
    std::unique_ptr<VcdFile> vcd = VcdFile::Open(file, clock, clock.Now(), error);
    ASSERT_NE(vcd, nullptr) << error.message();
    LinkStart start;
    start.Link = c.link;
    start.Port = PortOption::Sim;
    LinkInUse link(start, LinkSystems{}, clock, nullptr, std::move(vcd));
    link.ParallelPortBus().SetLoopsPerMs(100);
    link.ParallelPortBus().Apply({.LptBidir = true});
    const DisplayProfile profile = BuiltInProfile();
    const DisplayChoices choices;
    const UserCharSet userChars{};
    const DisplayContext context{link.Display(), profile, choices, userChars};
    InitialiseDisplay(context);
    link.EndCommand();
    SendText(context, {"Kavrek 0123", "abc", "XYZ", "Ende"});
    link.EndCommand();
  }
  {
    std::ofstream out(script);
    out << "puts \"signals=[gtkwave::getNumFacs]\"\ngtkwave::/File/Quit\n";
  }
  // Tests run side by side: each starts looking for a free display at a
  // number of its own, and tries again where two servers raced for one.
  std::string output;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int display = 100 + static_cast<int>(::getpid() % 800) + 7 * attempt;
    output = Output("xvfb-run -a -n " + std::to_string(display) + " gtkwave -S '" +
                    script.string() + "' '" + file.string() + "' 2>&1 </dev/null");
    if (output.find("xvfb-run: error") == std::string::npos) {
      break;
    }
  }
  EXPECT_NE(output.find("signals=" + std::to_string(c.wires) + "\n"), std::string::npos) << output;
  for (const char* complaint : {"backtracking", "nknown", "arning", "rror"}) {
    EXPECT_EQ(output.find(complaint), std::string::npos) << complaint << " in:\n" << output;
  }
  std::filesystem::remove(file);
  std::filesystem::remove(script);
}

INSTANTIATE_TEST_SUITE_P(EveryLink, VcdGtkwaveTest,
                         ::testing::Values(GtkwaveCase{"ParallelPort", LinkSettings{}, 12},
                                           GtkwaveCase{"SimI2c", SimulatedI2cLink(), 8},
                                           GtkwaveCase{"SimGpio4", SimulatedGpioLink(false), 8},
                                           GtkwaveCase{"SimGpio8", SimulatedGpioLink(true), 12}),
                         [](const ::testing::TestParamInfo<GtkwaveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lcdbench
