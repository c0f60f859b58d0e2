// SPDX-License-Identifier: GPL-3.0-or-later
// The program on --port sim:i2c, sim:gpio4 and sim:gpio8: from the command
// line through the link into the simulated module, and what a real link
// that cannot be opened says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <string>

#include "app/Options.h"
#include "sim/SimulatedModule.h"
#include "tests/app/NoPortHardware.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkText.h"
#include "ui/MainWindow.h"

namespace lcdbench {
namespace {

std::string Shown(const Hd44780& controller, std::uint8_t address, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(
        controller.Ddram()[controller.DdramIndex(static_cast<std::uint8_t>(address + i))]);
  }
  return text;
}

LinkSettings Parsed(const char* port) {
  const OptionsOutcome options =
      ParseOptions({QStringLiteral("lcdbench"), QStringLiteral("--port"), QString::fromUtf8(port)});
  EXPECT_TRUE(options.Run) << options.Error.toStdString();
  EXPECT_TRUE(options.Run && options.Run->Link);
  return options.Run && options.Run->Link ? *options.Run->Link : LinkSettings{};
}

class LinkEndToEnd : public testing::TestWithParam<const char*> {
 protected:
  QTemporaryDir dir;
  FakeClock clock;
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
};

TEST_P(LinkEndToEnd, InitialiseAndTextReachBothControllers) {
  LinkInUse access(LinkStart{Parsed(GetParam())}, NoPortHardware(), clock);
  ASSERT_NE(access.Module(), nullptr);
  EXPECT_TRUE(access.Reaches());
  TForm1 form(settings, access, clock);
  form.show();
  QApplication::processEvents();

  QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
  form.Memo1->setPlainText(QString::fromUtf8("Hallo Welt\nZeile 2\nDritte\nVierte"));
  QTest::mouseClick(form.BitBtn2, Qt::LeftButton);

  const SimulatedModule& module = *access.Module();
  const std::string blanks(27, ' ');
  EXPECT_EQ(Shown(module.Controller(0), 0, 27), ("Hallo Welt" + blanks).substr(0, 27));
  EXPECT_EQ(Shown(module.Controller(1), 64, 27), ("Vierte" + blanks).substr(0, 27));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module.Controller(c).LostBytes(), 0);
    EXPECT_TRUE(module.Controller(c).DisplayOn());
  }
  EXPECT_EQ(module.Controller(0).EightBitInterface(), std::string(GetParam()) == "sim:gpio8");
  EXPECT_TRUE(form.close());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkEndToEnd, testing::Values("sim:i2c", "sim:gpio4", "sim:gpio8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(4);
                         });

TEST(LinkAccessFailure, AnExpanderThatDoesNotAnswerIsSaidAndReportedAsLost) {
  FakeClock clock;
  FakeI2cBus bus;
  bus.FailEveryCall = EREMOTEIO;
  LinkSystems systems;
  systems.MakeI2c = [&bus]() { return std::make_unique<FakeI2cSystem>(bus); };
  LinkInUse access(LinkStart{Parsed("i2c:/dev/i2c-1:0x27")}, systems, clock);
  EXPECT_EQ(access.Module(), nullptr);
  const QString warning = StartWarningText(access.Describe());
  EXPECT_NE(warning.indexOf(QStringLiteral("antwortet kein Baustein")), -1)
      << warning.toStdString();
  EXPECT_FALSE(access.Reaches());
}

}  // namespace
}  // namespace lcdbench
