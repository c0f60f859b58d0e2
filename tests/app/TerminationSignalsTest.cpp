// SPDX-License-Identifier: GPL-3.0-or-later
// A kill, a closed terminal and Ctrl+C close the program as the user would;
// a file-size limit makes a save fail instead of killing the program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TerminationSignals.h"
#include "settings/FileAccess.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"
#include "tests/fixtures/RecordingPortIo.h"
#include "ui/MainWindow.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

struct SignalCase {
  int number;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminationSignalsTest : public ::testing::TestWithParam<SignalCase> {
 protected:
  fs::path Settings() const { return fs::path(dir.path().toStdString()) / "lcdbench.INI"; }
  std::string ReadSettings() const {
    std::ifstream in(Settings(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The event loop runs until `done` or a second has passed.
  template <typename Predicate>
  static void RunUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 1000) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  QTemporaryDir dir;
  RecordingPortIo port;
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
};

TEST_P(TerminationSignalsTest, TheSignalClosesTheWindowAndTheSettingsAreSaved) {
  LinkInUse link(PpdevStart(), SystemsOnPort(port), clock);
  TForm1 form(Settings(), link, clock);
  form.ShowMessage = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
    ADD_FAILURE() << "a message box";
    return QMessageBox::No;
  };
  form.show();
  QApplication::processEvents();
  form.Bus.Apply(
      {.LptAddress = 0x278, .LptBidir = form.Bus.LptBidir()});  // a port chosen in the session
  int received = 0;
  {
    const TerminationSignals handling([&](int number) {
      received = number;
      form.CloseUnattended();
    });
    // Twice, as a closed terminal or timeout(1) sends it: the second must
    // not end the program in the middle of the close.
    ASSERT_EQ(std::raise(GetParam().number), 0);
    ASSERT_EQ(std::raise(GetParam().number), 0);
    RunUntil([&] { return !form.isVisible(); });
  }
  EXPECT_EQ(received, GetParam().number);
  EXPECT_FALSE(form.isVisible());
  EXPECT_NE(ReadSettings().find("LPTADDRESS=632"), std::string::npos) << ReadSettings();
  EXPECT_FALSE(form.SettingsLost());
}

// A save that fails on a signal ends the program all the same, says so, and
// the program's exit status says so too.
TEST_P(TerminationSignalsTest, ASaveThatFailsIsReportedAndLost) {
  const fs::path unreachable = Settings().parent_path() / "fehlt" / "lcdbench.INI";
  LinkInUse link(PpdevStart(), SystemsOnPort(port), clock);
  TForm1 form(unreachable, link, clock);
  QStringList reports;
  form.ReportUnattended = [&reports](const QString& text) { reports.append(text); };
  form.show();
  QApplication::processEvents();
  {
    const TerminationSignals handling([&](int) { form.CloseUnattended(); });
    ASSERT_EQ(std::raise(GetParam().number), 0);
    RunUntil([&] { return !form.isVisible(); });
  }
  EXPECT_FALSE(form.isVisible());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].endsWith(QString::fromUtf8("; das Programm endet ohne zu speichern.")))
      << reports[0].toStdString();
  EXPECT_TRUE(form.SettingsLost());
}

// After the handling ends, the signal is as it was before.
TEST_P(TerminationSignalsTest, TheFormerHandlingComesBack) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(GetParam().number, &ignore, &before), 0);
  {
    const TerminationSignals handling([](int) {});
  }
  struct sigaction after {};
  ::sigaction(GetParam().number, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGHUP, "SIGHUP"},
                                           SignalCase{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kernel's default for a write past `ulimit -f` is to kill the process
// in the middle of the save.
TEST(FileSizeSignalTest, AWritePastTheLimitFailsAndLeavesNothing) {
  QTemporaryDir dir;
  const fs::path file = fs::path(dir.path().toStdString()) / "lcdbench.INI";
  std::ofstream(file) << "[COMMON]\n";
  const auto outcome = testing::RunInChild(
      [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        IgnoreFileSizeSignal();
        rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::error_code error;
        ReplaceFileAtomically(file, std::string(65536, 'x'), error);
        return std::to_string(error.value()) + " " + error.category().name();
      },
      false);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->Signal, 0) << "killed by signal " << outcome->Signal;
  EXPECT_EQ(outcome->Report, std::to_string(EFBIG) + " generic");
  std::vector<fs::path> files(fs::directory_iterator(file.parent_path()), {});
  EXPECT_EQ(files, std::vector<fs::path>{file});
}

}  // namespace
}  // namespace lcdbench
