// SPDX-License-Identifier: GPL-3.0-or-later
// Which link a run uses: --port first, then the settings file's keys, the
// parallel port otherwise; a bad key is said and the parallel port used.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/LinkChoice.h"
#include "app/Options.h"

namespace lcdbench {
namespace {

// Checks how a --port value and the settings file's keys together decide the link of a run. Each
// case writes its keys below [COMMON], parses a command line with or without --port, and passes
// both to ChooseLink. An empty Link in the result counts as the parallel port, so the problem flag
// is what separates a rejected key from an ordinary default.
struct ChoiceCase {
  const char* name;
  const char* port;  // nullptr: no --port
  const char* common;
  LinkKind expected;
  bool simulated;
  bool problem;
};

class ChooseLinkTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLinkTest, TakesThePortOptionThenTheSettings) {
  const ChoiceCase& tc = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(file) << "[COMMON]\n" << tc.common;
  QStringList arguments{QStringLiteral("lcdbench")};
  // Without --port the list holds just the program name, which leaves the decision to the settings
  // file.
  if (tc.port != nullptr) {
    arguments << QStringLiteral("--port") << QString::fromUtf8(tc.port);
  }
  const OptionsOutcome options = ParseOptions(arguments);
  ASSERT_TRUE(options.Run) << options.Error.toStdString();
  const LinkChoice choice = ChooseLink(*options.Run, file);
  const LinkKind kind = choice.Link ? choice.Link->Kind : LinkKind::ParallelPort;
  EXPECT_EQ(kind, tc.expected);
  // Simulated belongs to the link settings, so a choice without a Link counts as not simulated.
  EXPECT_EQ(choice.Link && choice.Link->Simulated, tc.simulated);
  EXPECT_EQ(!choice.Problem.isEmpty(), tc.problem) << choice.Problem.toStdString();
}

// Plain "sim" names a way of reaching the parallel port and no link of its own, hence simulated is
// false there, while "sim:gpio4" yields a simulated GPIO link. In BadKeyFallsBack LINK=I2C is
// valid, yet the bad pin map alone drops the whole I2C link.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLinkTest,
    testing::Values(ChoiceCase{"NothingIsTheParallelPort", nullptr, "LPTADDRESS=888\n",
                               LinkKind::ParallelPort, false, false},
                    ChoiceCase{"SettingsNameI2c", nullptr, "LINK=I2C\nI2CADDRESS=0x3F\n",
                               LinkKind::I2c, false, false},
                    ChoiceCase{"PortSimWinsOverSettings", "sim", "LINK=I2C\n",
                               LinkKind::ParallelPort, false, false},
                    ChoiceCase{"PortLinkWinsOverSettings", "sim:gpio4", "LINK=I2C\n",
                               LinkKind::Gpio, true, false},
                    ChoiceCase{"BadKeyFallsBack", nullptr, "LINK=I2C\nI2CPINMAP=x\n",
                               LinkKind::ParallelPort, false, true}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
