// SPDX-License-Identifier: GPL-3.0-or-later
// The program on --port sim, from the command line to what the simulated
// controllers hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Startup.h"
#include "sim/SimulatedModule.h"
#include "tests/app/DdramText.h"
#include "tests/app/NoPortHardware.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/MainWindow.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

// Drives the main window through real mouse clicks on a link started from command-line arguments,
// then compares what the simulated controllers and the trace file hold afterwards. The fixture
// owns the temporary directory, the clock and the settings path, and its Start hands those to
// StartLink. A test keeps the returned link alive for as long as its window, because the window
// works on a reference to it.
class EndToEndTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  FakeClock fakeClock;
  // Wraps fakeClock by reference, so it has to be declared after it.
  WaitCursorClock clock{fakeClock};
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();

  std::unique_ptr<LinkInUse> Start(std::initializer_list<const char*> arguments) {
    QStringList list;
    for (const char* argument : arguments) {
      list.append(QString::fromUtf8(argument));
    }
    return StartLink(list, settings, clock);
  }
};

TEST_F(EndToEndTest, InitialiseAndTextLeaveTheMemoInTheControllers) {
  const auto access = Start({"--port", "sim"});
  ASSERT_NE(access->Module(), nullptr);
  EXPECT_TRUE(access->Reaches());
  EXPECT_FALSE(access->StandInReason());
  TForm1 form(settings, *access, clock);
  form.show();
  QApplication::processEvents();

  QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
  form.Memo1->setPlainText(QString::fromUtf8("Hallo Welt\nZeile 2\nDritte\nVierte äöü"));
  QTest::mouseClick(form.BitBtn2, Qt::LeftButton);

  const SimulatedModule& module = *access->Module();
  // Pads each expected row to the 27 characters read back: "Hallo Welt" becomes 10 letters and 17
  // blanks, so leftovers behind the text would fail as well.
  const std::string blanks(27, ' ');
  EXPECT_EQ(DdramText(module.Controller(0), 0, 27), ("Hallo Welt" + blanks).substr(0, 27));
  EXPECT_EQ(DdramText(module.Controller(0), 64, 27), ("Zeile 2" + blanks).substr(0, 27));
  EXPECT_EQ(DdramText(module.Controller(1), 0, 27), ("Dritte" + blanks).substr(0, 27));
  // In the controller's character set ä, ö and ü are E1, EF and F5, so the UTF-8 text of the memo
  // must have been converted on its way.
  EXPECT_EQ(DdramText(module.Controller(1), 64, 27),
            ("Vierte \xE1\xEF\xF5" + blanks).substr(0, 27));
  EXPECT_EQ(module.Controller(0).LostBytes(), 0);
  EXPECT_EQ(module.Controller(1).LostBytes(), 0);
  EXPECT_TRUE(module.Controller(0).DisplayOn());
  EXPECT_EQ(module.Controller(0).AddressCounter(), 0) << "the cursor back at row 1, column 1";
  EXPECT_TRUE(form.close());
}

TEST_F(EndToEndTest, TheTraceHoldsEveryAccessOnceACommandHasEnded) {
  const std::string trace = dir.filePath(QStringLiteral("spur.txt")).toStdString();
  const auto access = Start({"--port=sim", "--trace", trace.c_str()});
  TForm1 form(settings, *access, clock);
  form.show();
  QApplication::processEvents();
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);

  // The link is still open here, so the lines must already be in the file when the click returns.
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  // Two instructions: byte and three strobes each, after 3 ms waits.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[0].find(" W 0378 0E"), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find(" W 037A 0A"), std::string::npos) << lines[2];
  EXPECT_NE(lines[4].find(" W 0378 0C"), std::string::npos) << lines[4];
  EXPECT_NE(lines[6].find(" W 037A 03"), std::string::npos) << lines[6];
}

}  // namespace
}  // namespace lcdbench
