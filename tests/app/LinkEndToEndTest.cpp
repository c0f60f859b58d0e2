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
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "sim/SimulatedModule.h"
#include "tests/app/DdramText.h"
#include "tests/app/NoPortHardware.h"
#include "tests/bus/i2c/FakeI2cSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkText.h"
#include "ui/MainWindow.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

// Runs the main window over simulated I2C and GPIO links and looks at the result from two sides:
// the text in the controllers' memory and the lines of the trace. A last test lets a fake I2C bus
// fail and reads the start-up warning. Link settings for the tests that build LinkInUse directly
// come from Parsed, which sends the --port text through the program's own option parser; if that
// fails, it records the failure and returns default settings, so the caller keeps running.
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
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
};

TEST_P(LinkEndToEnd, InitialiseAndTextReachBothControllers) {
  LinkInUse access(LinkStart{Parsed(GetParam())}, NoPortHardware(), clock);
  // Module() is dereferenced further down, so a link without a simulated module has to end the
  // test here.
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
  // Rows 1 and 4 are enough to cover both controllers and both line addresses, 0 and 64.
  EXPECT_EQ(DdramText(module.Controller(0), 0, 27), ("Hallo Welt" + blanks).substr(0, 27));
  EXPECT_EQ(DdramText(module.Controller(1), 64, 27), ("Vierte" + blanks).substr(0, 27));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(module.Controller(c).LostBytes(), 0);
    EXPECT_TRUE(module.Controller(c).DisplayOn());
  }
  // True for sim:gpio8 alone; the other two links must leave the controller in 4-bit mode. The
  // std::string is needed because comparing two const char* would compare pointers.
  EXPECT_EQ(module.Controller(0).EightBitInterface(), std::string(GetParam()) == "sim:gpio8");
  EXPECT_TRUE(form.close());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkEndToEnd, testing::Values("sim:i2c", "sim:gpio4", "sim:gpio8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Drops "sim:", since a test name may not contain a colon: "sim:gpio4"
                           // becomes "gpio4".
                           return name.substr(4);
                         });

// --trace on a simulated expander and on simulated GPIO lines: the
// initialisation, the text and the busy polls after "clear", shortened.
struct TraceCase {
  const char* port;
  const char* reset;     // a step of the 4-bit reset as the link writes it
  const char* textByte;  // the first character's write, "H"
  const char* poll;      // a line of the busy-flag poll
};

class LinkTraceEndToEnd : public testing::TestWithParam<TraceCase> {};

TEST_P(LinkTraceEndToEnd, ShowsTheInitialisationTheTextAndTheShortenedPolls) {
  const TraceCase& c = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  const std::string trace = dir.filePath(QStringLiteral("spur.txt")).toStdString();
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
  {
    // Link and window live in this inner scope, so the window and then the link are gone before
    // the trace is read.
    const std::unique_ptr<LinkInUse> link =
        StartLink({QStringLiteral("--port"), QString::fromUtf8(c.port), QStringLiteral("--trace"),
                   QString::fromStdString(trace)},
                  settings, clock);
    TForm1 form(settings, *link, clock);
    form.show();
    QApplication::processEvents();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    form.Memo1->setPlainText(QStringLiteral("Hallo"));
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(form.close());
  }
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Cuts off the leading field up to the first space, which differs from line to line. A line
    // without a space stays whole, because npos + 1 wraps to 0.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  const auto has = [&lines](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  EXPECT_TRUE(has(c.reset)) << c.reset;
  EXPECT_TRUE(has(c.textByte)) << c.textByte;
  EXPECT_TRUE(has(c.poll)) << c.poll;
  // The number of skipped polls and their duration vary, so this looks for the fixed middle part
  // of the line.
  const bool shortened = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(" weitere gleiche Abfragen in ") != std::string::npos;
  });
  EXPECT_TRUE(shortened);
  // An upper bound for the whole session: if the repeated polls were written one by one, the trace
  // would grow far longer.
  EXPECT_LT(lines.size(), 3000u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTraceEndToEnd,
    testing::Values(
        // P2 is E, P4-P7 D4-D7, P0 RS: "H" (0x48) is the nibbles 4 and 8.
        TraceCase{"sim:i2c", "I2C W 27 34 30", "I2C W 27 45 41 85 81", "I2C W 27 F2 F6"},
        // Line 2 is E; D4-D7 are lines 8-11, read back while E is high.
        TraceCase{"sim:gpio4", "GPIO W 2=1", "GPIO W 0=1", "GPIO R 8=0 9=0 10=0 11=1"}),
    [](const testing::TestParamInfo<TraceCase>& info) {
      return std::string(info.param.port).substr(4);
    });

TEST(LinkAccessFailure, AnExpanderThatDoesNotAnswerIsSaidAndReportedAsLost) {
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
  FakeI2cBus bus;
  // EREMOTEIO is what Linux reports when no device acknowledges the address.
  bus.FailEveryCall = EREMOTEIO;
  LinkSystems systems;
  // The lambda holds a reference to bus, so bus has to outlive every link made from systems.
  systems.MakeI2c = [&bus]() { return std::make_unique<FakeI2cSystem>(bus); };
  LinkInUse access(LinkStart{Parsed("i2c:/dev/i2c-1:0x27")}, systems, clock);
  // A real link named on the command line is not replaced by the simulated module when it fails.
  EXPECT_EQ(access.Module(), nullptr);
  const QString warning = StartWarningText(access.Describe());
  EXPECT_NE(warning.indexOf(QStringLiteral("antwortet kein Baustein")), -1)
      << warning.toStdString();
  EXPECT_FALSE(access.Reaches());
}

}  // namespace
}  // namespace lcdbench
