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

#include "app/LinkAccess.h"
#include "app/Options.h"
#include "bus/gpio/GpioSystem.h"
#include "bus/i2c/I2cSystem.h"
#include "bus/lines/LineLink.h"
#include "sim/SimulatedModule.h"
#include "tests/app/DdramText.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/MainWindow.h"

namespace lcdbench {
namespace {

LinkSettings Parsed(const char* port) {
  const OptionsOutcome options =
      ParseOptions({QStringLiteral("lcdbench"), QStringLiteral("--port"), QString::fromUtf8(port)});
  EXPECT_TRUE(options.Run) << options.Error.toStdString();
  EXPECT_TRUE(options.Run && options.Run->Link);
  return options.Run && options.Run->Link ? *options.Run->Link : LinkSettings{};
}

// No real device may be opened here.
LinkSystems NoHardware() {
  LinkSystems systems;
  systems.MakeI2c = []() -> std::unique_ptr<I2cSystem> {
    ADD_FAILURE() << "i2c-dev opened";
    return nullptr;
  };
  systems.MakeGpio = []() -> std::unique_ptr<GpioSystem> {
    ADD_FAILURE() << "libgpiod opened";
    return nullptr;
  };
  return systems;
}

class LinkEndToEnd : public testing::TestWithParam<const char*> {
 protected:
  QTemporaryDir dir;
  FakeClock clock;
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
};

TEST_P(LinkEndToEnd, InitialiseAndTextReachBothControllers) {
  LinkAccess access(Parsed(GetParam()), clock, NoHardware());
  ASSERT_NE(access.Module(), nullptr);
  EXPECT_TRUE(access.Warning().isEmpty()) << access.Warning().toStdString();
  TForm1 form(settings, access.Connection(), clock);
  form.show();
  QApplication::processEvents();

  QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
  form.Memo1->setPlainText(QString::fromUtf8("Hallo Welt\nZeile 2\nDritte\nVierte"));
  QTest::mouseClick(form.BitBtn2, Qt::LeftButton);

  const SimulatedModule& module = *access.Module();
  const std::string blanks(27, ' ');
  EXPECT_EQ(DdramText(module.Controller(0), 0, 27), ("Hallo Welt" + blanks).substr(0, 27));
  EXPECT_EQ(DdramText(module.Controller(1), 64, 27), ("Vierte" + blanks).substr(0, 27));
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
  LinkAccess access(Parsed("i2c:/dev/i2c-1:0x27"), clock, systems);
  EXPECT_EQ(access.Module(), nullptr);
  EXPECT_NE(access.Warning().indexOf(QStringLiteral("antwortet kein Baustein")), -1)
      << access.Warning().toStdString();
  EXPECT_FALSE(access.Link().Lines().Started());
}

}  // namespace
}  // namespace lcdbench
