// SPDX-License-Identifier: GPL-3.0-or-later
// Where --trace writes: the very file named, byte for byte; never the
// settings file; never a wait for a pipe without a reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ArgumentText.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "link/LinkInUse.h"
#include "link/TraceFile.h"
#include "tests/app/NoPortHardware.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkText.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return dir.path().toStdString(); }
  std::string Error(const fs::path& trace) {
    std::error_code error;
    if (TraceFile::Open(trace, clock, error) != nullptr) {
      return "opened";
    }
    return TraceOpenErrorText(trace, error).toStdString();
  }
  QTemporaryDir dir;
  FakeClock clock;
};

// Opening a pipe for writing waits for a reader; without one, the program
// would hang before any window.
TEST_F(TraceFileTest, APipeWithoutAReaderIsAClearErrorAtOnce) {
  const fs::path fifo = Folder() / "spur.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  const std::string error = Error(fifo);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(error, "Die Protokolldatei " + fifo.string() +
                       " kann nicht geschrieben werden (niemand liest aus der Pipe, oder das "
                       "Gerät fehlt).");
}

TEST_F(TraceFileTest, APipeWithAReaderGetsTheTrace) {
  const fs::path fifo = Folder() / "spur.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  {
    std::error_code error;
    LinkInUse access(LinkStart{{}, PortOption::Sim, 0x378}, NoPortHardware(), clock,
                     TraceFile::Open(fifo, clock, error));
    access.Display().PutCommand(0x0C, 0);
    access.EndCommand();
    EXPECT_FALSE(access.TraceLoss());
  }
  char buffer[256] = {};
  const ssize_t got = ::read(reader, buffer, sizeof buffer - 1);
  ::close(reader);
  ASSERT_GT(got, 0);
  EXPECT_NE(std::string(buffer).find(" W 037A 0B\n"), std::string::npos) << buffer;
}

TEST_F(TraceFileTest, TheReasonIsNamed) {
  EXPECT_EQ(Error(Folder() / "fehlt" / "spur.txt"),
            "Die Protokolldatei " + (Folder() / "fehlt" / "spur.txt").string() +
                " kann nicht geschrieben werden (Ordner gibt es nicht).");
}

// "tr\xFF.log" is a valid Linux file name; decoded as UTF-8 and back it
// would become "tr\xEF\xBF\xBD.log", another file.
TEST_F(TraceFileTest, ANameThatIsNotUtf8IsUsedAsGiven) {
  const std::string name = (Folder() / "tr\xFF.log").string();
  for (const std::string& form : {"--trace=" + name, std::string("--trace")}) {
    QStringList arguments{QStringLiteral("lcdbench"), DecodeArgument(form)};
    if (form == "--trace") {
      arguments.append(DecodeArgument(name));
    }
    const OptionsOutcome options = ParseOptions(arguments);
    ASSERT_TRUE(options.Run);
    ASSERT_TRUE(options.Run->TraceFile);
    EXPECT_EQ(options.Run->TraceFile->string(), name) << form;
    {
      std::error_code error;
      EXPECT_NE(TraceFile::Open(*options.Run->TraceFile, clock, error), nullptr);
    }
    EXPECT_TRUE(fs::exists(name));
    EXPECT_FALSE(fs::exists(Folder() / "tr\xEF\xBF\xBD.log"));
    fs::remove(name);
  }
}

// No settings file yet, and the trace named through a link to it: opening
// the trace would create the settings file and fill it with trace lines.
TEST(SameFileThroughLinks, ADanglingLinkToTheSettingsFileIsTheSettingsFile) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  const fs::path settings = folder / "lcdbench.INI";
  fs::create_symlink("lcdbench.INI", folder / "trace.log");
  fs::create_directory(folder / "sub");
  fs::create_symlink("../trace.log", folder / "sub" / "again.log");
  EXPECT_TRUE(IsSameFile(folder / "trace.log", settings));
  EXPECT_TRUE(IsSameFile(folder / "sub" / "again.log", settings));
  fs::create_symlink("other.INI", folder / "other.log");
  EXPECT_FALSE(IsSameFile(folder / "other.log", settings));
  EXPECT_FALSE(fs::exists(settings)) << "nothing was created";
}

}  // namespace
}  // namespace lcdbench
