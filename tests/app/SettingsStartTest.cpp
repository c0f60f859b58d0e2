// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file the program starts with, and the command lines refused
// before any window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/SettingsStart.h"
#include "settings/FileAccess.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

// These tests call StartSettings in-process, with no window, and check both the SettingsStart it
// returns and what it left on disk. The fixture builds a pretend installation inside a temporary
// folder, and Installed() describes it as a SettingsPlaces value that a test may alter before the
// call. The first tests cover a start from the shipped profiles, one with no home, an unreadable
// shipped file and a chosen file. The parameterized test at the end runs a table of refused paths
// through the same fixture.
bool ReadOnly(const fs::path&) {
  return false;
}

class SettingsStartTest : public ::testing::Test {
 protected:
  // Must stay declared before folder, whose initializer reads dir.path(). Its destructor removes
  // the whole tree, so files made by a test need no cleanup.
  QTemporaryDir dir;
  fs::path folder = dir.path().toStdString();

  // An installed program: its folder cannot be written, its home is here.
  SettingsPlaces Installed() const {
    SettingsPlaces places;
    places.Executable = folder / "usr" / "bin" / "lcdbench";
    places.ConfigHome = (folder / "config").string();
    places.SystemFile = folder / "etc" / "lcdbench.INI";
    // The temporary folder is really writable, so the "no" has to come from this callback, which
    // gives it for every path.
    places.CanWrite = ReadOnly;
    return places;
  }
};

TEST_F(SettingsStartTest, AnInstalledProgramStartsFromTheShippedProfiles) {
  fs::create_directories(folder / "etc");
  std::ofstream(folder / "etc" / "lcdbench.INI") << "[16x2]\nTxtResX=16\n";
  // Nothing has created config yet, so the start has to make config/lcdbench itself before it can
  // copy the shipped text there.
  const SettingsStart start = StartSettings(Options{}, Installed());
  EXPECT_TRUE(start.Error.isEmpty()) << start.Error.toStdString();
  EXPECT_EQ(start.File, folder / "config" / "lcdbench" / "lcdbench.INI");
  std::ifstream in(start.File);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[16x2]\nTxtResX=16\n");
}

// Root, say, with HOME and XDG_CONFIG_HOME unset and no home in the user
// database: the program must not fall back to a file beside itself.
TEST_F(SettingsStartTest, AnInstalledProgramWithoutAnyHomeIsToldToChooseAFile) {
  SettingsPlaces places = Installed();
  places.ConfigHome.clear();
  places.Home.clear();
  places.InstalledFolders = {folder / "usr" / "bin"};
  // Answers yes for every path, so the refusal below cannot come from an unwritable folder; the
  // executable's folder is listed in InstalledFolders instead.
  places.CanWrite = [](const fs::path&) { return true; };
  const SettingsStart start = StartSettings(Options{}, places);
  EXPECT_TRUE(start.Error.startsWith(QString::fromUtf8("lcdbench: kein Ort für die Einstellungen")))
      << start.Error.toStdString();
  EXPECT_TRUE(start.Error.contains(QStringLiteral("--settings")));
  EXPECT_FALSE(fs::exists(folder / "usr")) << "nothing is created";
}

// What kept the per-user file from being made goes to the window with the
// choice, for the window to say and to try again.
TEST_F(SettingsStartTest, AShippedFileThatCannotBeReadIsHandedOn) {
  fs::create_directories(folder / "etc");
  std::ofstream(folder / "etc" / "lcdbench.INI") << "[16x2]\n";
  // Grows the seven bytes written above to one byte past the limit, the smallest size that is too
  // large.
  fs::resize_file(folder / "etc" / "lcdbench.INI", kMaxReadableFileSize + 1);
  const SettingsStart start = StartSettings(Options{}, Installed());
  EXPECT_TRUE(start.Error.isEmpty());
  // Fatal on failure, because the next lines dereference Preparation.
  ASSERT_TRUE(start.Preparation);
  EXPECT_EQ(start.Preparation->What, SettingsPreparationProblem::Step::ReadSeed);
  EXPECT_EQ(start.Preparation->Where, folder / "etc" / "lcdbench.INI");
  EXPECT_EQ(start.Preparation->Reason, make_error_code(FileError::TooLargeToRead));
  EXPECT_EQ(start.Choice.File, start.File);
  EXPECT_FALSE(fs::exists(start.File));
}

TEST_F(SettingsStartTest, AChosenFileIsTakenAsItStandsAndNothingIsCopied) {
  // A shipped file is present, so a missing config folder at the end shows that the copy was
  // skipped, not that there was nothing to copy.
  fs::create_directories(folder / "etc");
  std::ofstream(folder / "etc" / "lcdbench.INI") << "[16x2]\n";
  Options options;
  options.SettingsFile = folder / "mine.INI";
  const SettingsStart start = StartSettings(options, Installed());
  EXPECT_TRUE(start.Error.isEmpty());
  EXPECT_EQ(start.File, folder / "mine.INI");
  EXPECT_FALSE(fs::exists(folder / "mine.INI")) << "created by the save at close";
  EXPECT_FALSE(fs::exists(folder / "config"));
}

struct RefusalCase {
  const char* name;
  const char* settings;  // below the folder; nullptr: not given
  const char* trace;     // below the folder; nullptr: not given
  const char* messagePart;
  // Last and defaulted, so rows without a VCD file can leave it out.
  const char* vcd = nullptr;  // below the folder; nullptr: not given
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from SettingsStartTest.
class SettingsRefusalTest : public SettingsStartTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingsRefusalTest, IsSaidBeforeAnythingIsWritten) {
  fs::create_directories(folder / "profiles");
  Options options;
  if (GetParam().settings != nullptr) {
    options.SettingsFile = folder / GetParam().settings;
  }
  if (GetParam().trace != nullptr) {
    options.TraceFile = folder / GetParam().trace;
  }
  if (GetParam().vcd != nullptr) {
    options.VcdFile = folder / GetParam().vcd;
  }
  const SettingsStart start = StartSettings(options, Installed());
  EXPECT_TRUE(start.Error.startsWith(QStringLiteral("lcdbench: ")));
  EXPECT_TRUE(start.Error.contains(QString::fromUtf8(GetParam().messagePart)))
      << start.Error.toStdString();
  EXPECT_FALSE(fs::exists(folder / "config")) << "no per-user folder for a refused start";
}

// The clashing paths are mostly spelled differently: profiles/../mine.INI and mine.INI both lead
// to the same place below the folder, though the strings differ. None of these files exists at the
// start. Rows with nullptr for settings clash with the per-user file derived from ConfigHome,
// except the last, where only the trace and VCD paths meet.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRefusalTest,
    ::testing::Values(RefusalCase{"SettingsIsAFolder", "profiles", nullptr, "ist ein Ordner"},
                      RefusalCase{"TraceIsTheChosenFile", "mine.INI", "profiles/../mine.INI",
                                  "--trace darf nicht die Einstellungsdatei"},
                      RefusalCase{"TraceIsThePerUserFile", nullptr, "config/lcdbench/lcdbench.INI",
                                  "--trace darf nicht die Einstellungsdatei"},
                      RefusalCase{"VcdIsTheChosenFile", "mine.INI", nullptr,
                                  "--vcd darf nicht die Einstellungsdatei", "./mine.INI"},
                      RefusalCase{"VcdIsThePerUserFile", nullptr, nullptr,
                                  "--vcd darf nicht die Einstellungsdatei",
                                  "config/lcdbench/lcdbench.INI"},
                      RefusalCase{"VcdIsTheTraceFile", nullptr, "spur.txt",
                                  "--vcd und --trace dürfen nicht dieselbe Datei",
                                  "profiles/../spur.txt"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lcdbench
