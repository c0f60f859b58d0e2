// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives: beside the program, per user, or as chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/FileAccess.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Follows the way from the program's location and the environment to a settings file ready for
// use. A SettingsPlaces, filled by hand or by SystemSettingsPlaces, goes to ChooseSettingsFile,
// which names the file, the folder and the shipped files to copy from; PrepareSettingsFile then
// acts on that choice, so the choice must come first. Write access is a function inside
// SettingsPlaces, which lets tests put in a fixed answer. Where real permissions matter, the work
// runs in a child process without root's rights.
bool Writable(const std::filesystem::path&) {
  return true;
}
// Plays a folder that cannot be written, whatever the real permissions are, so the result is the
// same when the tests run as root.
bool ReadOnly(const std::filesystem::path&) {
  return false;
}

struct ChoiceCase {
  const char* name;
  // Selects which of the two fixed answers the choice gets for write access.
  bool besideWritable;
  // An empty string here or in home stands for a place that is not known.
  const char* configHome;
  const char* home;
  // A file named by the user; when set, it wins over the other places.
  std::optional<std::filesystem::path> chosen;
  const char* expectedFile;
  // Whether a folder to make and shipped files to copy from are expected along with the file.
  bool perUser;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class ChooseSettingsFileTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseSettingsFileTest, PicksThePlaceThatCanServe) {
  const ChoiceCase& c = GetParam();
  SettingsPlaces places;
  // A program that is not installed: in a build folder.
  places.Executable = "/home/u/src/build/app/lcdbench";
  // The build folder is not among these, so write access decides between the file beside the
  // program and the one per user.
  places.InstalledFolders = InstalledProgramFolders(c.home);
  places.ConfigHome = c.configHome;
  places.Home = c.home;
  places.CanWrite = c.besideWritable ? Writable : ReadOnly;
  const SettingsChoice choice = ChooseSettingsFile(places, c.chosen);
  EXPECT_EQ(choice.File, std::filesystem::path(c.expectedFile));
  if (c.perUser) {
    EXPECT_EQ(choice.Folder, choice.File.parent_path());
    // The order counts, since the first shipped file found is the one copied: first beside the
    // program, then the system's. SystemFile is not set above, so the second path is its default.
    EXPECT_EQ(choice.SeedFrom,
              (std::vector<std::filesystem::path>{"/home/u/src/build/app/lcdbench.INI",
                                                  "/etc/lcdbench/lcdbench.INI"}));
  } else {
    // Without a folder and seed files there is nothing to make or to copy.
    EXPECT_TRUE(choice.Folder.empty());
    EXPECT_TRUE(choice.SeedFrom.empty());
  }
}

// ConfigHomeWhenNot appends lcdbench/lcdbench.INI to /x/conf. A relative "conf" is passed over in
// favour of .config below the home. With no home at all the file beside the program is named even
// though it cannot be written, as no other place is left. A chosen path is returned as given, so
// rel/b.INI stays relative.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseSettingsFileTest,
    ::testing::Values(
        ChoiceCase{"BesideWhenWritable", true, "/x", "/home/u", std::nullopt,
                   "/home/u/src/build/app/lcdbench.INI", false},
        ChoiceCase{"ConfigHomeWhenNot", false, "/x/conf", "/home/u", std::nullopt,
                   "/x/conf/lcdbench/lcdbench.INI", true},
        ChoiceCase{"HomeConfigWhenNoConfigHome", false, "", "/home/u", std::nullopt,
                   "/home/u/.config/lcdbench/lcdbench.INI", true},
        ChoiceCase{"RelativeConfigHomeIgnored", false, "conf", "/home/u", std::nullopt,
                   "/home/u/.config/lcdbench/lcdbench.INI", true},
        ChoiceCase{"BesideWhenNoHomeAtAll", false, "", "", std::nullopt,
                   "/home/u/src/build/app/lcdbench.INI", false},
        ChoiceCase{"ChosenOverBeside", true, "", "/home/u", "/tmp/a.ini", "/tmp/a.ini", false},
        ChoiceCase{"ChosenOverPerUser", false, "/x", "/home/u", "rel/b.INI", "rel/b.INI", false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// An installed program never keeps its settings beside itself, even where
// it could write there (root): a file in /usr/bin belongs to no package,
// survives a purge and would seed every new user's settings.
struct InstalledCase {
  const char* name;
  const char* folder;  // of the program, below the test's fake root
  // May spell the same place differently from folder, through a link or with extra slashes and
  // dots.
  const char* installedFolder;
};

void PrintTo(const InstalledCase& c, std::ostream* out) {
  *out << c.name;
}

class InstalledProgramTest : public ::testing::TestWithParam<InstalledCase> {
 protected:
  TempFolder root;

  SettingsPlaces Places() const {
    SettingsPlaces places;
    // The folder in the table must be relative: joining an absolute path would drop the temporary
    // root and point into the real system.
    places.Executable = root / GetParam().folder / "lcdbench";
    places.InstalledFolders = {root / GetParam().installedFolder};
    places.Home = (root / "home").string();
    places.SystemFile = root / "etc" / "lcdbench" / "lcdbench.INI";
    places.CanWrite = Writable;  // as root, who may write anywhere
    return places;
  }
};

TEST_P(InstalledProgramTest, KeepsItsSettingsPerUserAndWritesNothingBesideItself) {
  std::filesystem::create_directories(root / "usr" / "bin");
  // A relative link target is resolved from the folder that holds the link, so bin leads to
  // usr/bin inside the temporary root.
  std::filesystem::create_symlink("usr/bin", root / "bin");
  // An empty file is enough, since the program is never started; it gives the path something real
  // to point at.
  WriteBytes(root / "usr" / "bin" / "lcdbench", "");
  const SettingsPlaces places = Places();
  const SettingsChoice choice = ChooseSettingsFile(places, std::nullopt);
  EXPECT_EQ(choice.File, root / "home" / ".config" / "lcdbench" / "lcdbench.INI");
  EXPECT_EQ(choice.SeedFrom, std::vector<std::filesystem::path>{places.SystemFile})
      << "a file beside an installed program is no shipped file";

  // The start and the save at close, as the program does them.
  PrepareSettingsFile(choice);
  SaveSettings(choice.File, PortSettings{0x278, true}, UserCharSet{});
  EXPECT_TRUE(std::filesystem::exists(choice.File));
  std::vector<std::string> beside;
  // Lists the real folder, so a settings file or a leftover temporary file would show whichever
  // path was used to write it.
  for (const auto& entry : std::filesystem::directory_iterator(root / "usr" / "bin")) {
    beside.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(beside, std::vector<std::string>{"lcdbench"});
}

// In ThroughALinkedBin the program is at bin/lcdbench while the list says usr/bin, and the last
// case turns this round. Comparing the paths as text would miss both, as well as "usr//bin/.".
INSTANTIATE_TEST_SUITE_P(
    Table, InstalledProgramTest,
    ::testing::Values(InstalledCase{"InUsrBin", "usr/bin", "usr/bin"},
                      InstalledCase{"ThroughALinkedBin", "bin", "usr/bin"},
                      InstalledCase{"ThroughAFolderWrittenOddly", "usr//bin/.", "usr/bin"},
                      InstalledCase{"InAnInstalledFolderGivenThroughTheLink", "usr/bin", "bin"}),
    [](const ::testing::TestParamInfo<InstalledCase>& info) {
      return std::string(info.param.name);
    });

TEST(InstalledProgramFolders, AreTheSystemAndUserBinaryFolders) {
  const std::vector<std::filesystem::path> folders = InstalledProgramFolders("/home/u");
  for (const char* folder :
       {"/usr/bin", "/usr/local/bin", "/usr/sbin", "/bin", "/home/u/.local/bin"}) {
    EXPECT_NE(std::find(folders.begin(), folders.end(), std::filesystem::path(folder)),
              folders.end())
        << folder;
  }
  // A relative folder would depend on where the program was started from.
  for (const std::filesystem::path& folder : folders) {
    EXPECT_TRUE(folder.is_absolute()) << folder;
  }
  const std::vector<std::filesystem::path> homeless = InstalledProgramFolders("");
  // With an empty home, joining the rest of the path would give /.local/bin at the root of the
  // file system, which belongs to no user.
  EXPECT_EQ(std::count(homeless.begin(), homeless.end(), std::filesystem::path("/.local/bin")), 0);
}

TEST(InstalledProgramFolders, AProgramElsewhereStillUsesTheFileBesideIt) {
  SettingsPlaces places;
  // The folder begins with the same text as /home/u/.local/bin, so a comparison by leading
  // characters would take this program for an installed one.
  places.Executable = "/home/u/.local/bin-old/lcdbench";
  places.InstalledFolders = InstalledProgramFolders("/home/u");
  places.Home = "/home/u";
  places.CanWrite = Writable;
  EXPECT_EQ(ChooseSettingsFile(places, std::nullopt).File,
            std::filesystem::path("/home/u/.local/bin-old/lcdbench.INI"));
}

TEST(InstalledProgramFolders, AnInstalledProgramWithoutAnyHomeHasNoFile) {
  SettingsPlaces places;
  places.Executable = "/usr/bin/lcdbench";
  places.InstalledFolders = InstalledProgramFolders("");
  places.CanWrite = Writable;
  const SettingsChoice choice = ChooseSettingsFile(places, std::nullopt);
  // The file beside the program is not used as a way out, although CanWrite says yes. An empty
  // path is the answer, and callers must expect it.
  EXPECT_TRUE(choice.File.empty()) << choice.File;
  // A chosen file needs neither a home nor a program folder.
  EXPECT_EQ(ChooseSettingsFile(places, std::filesystem::path("/tmp/x.INI")).File,
            std::filesystem::path("/tmp/x.INI"));
}

// Without /proc (a chroot, a container) the program cannot tell where it
// is: it may be the installed one, so nothing goes beside it, and above all
// not into the folder it happens to be started from.
TEST(InstalledProgramFolders, AProgramThatCannotFindItselfKeepsItsSettingsPerUser) {
  // Executable stays empty, which stands for a program that does not know its own path.
  SettingsPlaces places;
  places.InstalledFolders = InstalledProgramFolders("/root");
  places.Home = "/root";
  places.CanWrite = Writable;
  const SettingsChoice choice = ChooseSettingsFile(places, std::nullopt);
  EXPECT_EQ(choice.File, std::filesystem::path("/root/.config/lcdbench/lcdbench.INI"));
  // With no known program folder there is no file beside it to copy, which leaves the system's
  // file.
  EXPECT_EQ(choice.SeedFrom, std::vector<std::filesystem::path>{places.SystemFile});
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  // The old value is saved before the new one is set. The name is kept as a pointer and not
  // copied, so it must outlive the object; the tests pass literals.
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      // Copied into a string, because the pointer from getenv may no longer hold after setenv.
      old_ = old;
    }
    Set(value);
  }
  // A variable that was not set before has no old value, so it is removed again and not left
  // empty.
  ~ScopedEnvironment() { Set(old_); }
  // A copy would put the old value back a second time, at a moment of its own.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // No value removes the variable, which is not the same as setting it to an empty string.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// The mask drops the file type from st_mode and keeps the permission bits with set-user-ID,
// set-group-ID and sticky, so the result can be compared with a number such as 0700.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sets up a program folder, a place for the system's file and a home, all in one temporary folder.
// temp must stay the first member: the others are built from it, and the environment is put back
// before the folder goes, since members are destroyed in reverse order.
class PerUserSettingsTest : public ::testing::Test {
 protected:
  TempFolder temp;
  std::filesystem::path program = temp / "bin";
  std::filesystem::path shipped = program / "lcdbench.INI";
  std::filesystem::path system = temp / "etc-lcdbench.INI";
  // Turns HOME away from the real one, so that the tests do not touch the settings of the user who
  // runs them.
  ScopedEnvironment home{"HOME", (temp / "home").string()};
  // Removed, so that HOME decides unless a test sets a value of its own.
  ScopedEnvironment configHome{"XDG_CONFIG_HOME", std::nullopt};

  void SetUp() override { std::filesystem::create_directories(program); }

  // The installed program's view: its folder cannot be written.
  SettingsChoice Installed() {
    // The environment is read on each call, so a test that changes a variable must do so before it
    // calls Installed.
    SettingsPlaces places = SystemSettingsPlaces();
    places.Executable = program / "lcdbench";
    places.SystemFile = system;
    places.CanWrite = ReadOnly;
    return ChooseSettingsFile(places, std::nullopt);
  }
};

TEST_F(PerUserSettingsTest, TheEnvironmentNamesThePerUserFile) {
  EXPECT_EQ(Installed().File, temp / "home" / ".config" / "lcdbench" / "lcdbench.INI");
  // Set while the fixture's own guard is alive; it is destroyed first, at the end of the test, and
  // leaves the variable unset again.
  ScopedEnvironment config("XDG_CONFIG_HOME", (temp / "xdg").string());
  EXPECT_EQ(Installed().File, temp / "xdg" / "lcdbench" / "lcdbench.INI");
}

TEST_F(PerUserSettingsTest, WithoutHomeTheUsersEntryGivesTheHome) {
  ScopedEnvironment noHome("HOME", std::nullopt);
  const SettingsPlaces places = SystemSettingsPlaces();
  EXPECT_FALSE(places.Home.empty());
  // Shows that the home does not come from a value remembered from before HOME was removed.
  EXPECT_NE(places.Home, (temp / "home").string());
}

TEST_F(PerUserSettingsTest, TheFolderIsMadeForTheUserAloneAndNothingElseWithoutAShippedFile) {
  // Two levels are missing here, so the test also sees the mode of a parent folder that had to be
  // made on the way.
  ScopedEnvironment config("XDG_CONFIG_HOME", (temp / "xdg" / "deeper").string());
  const SettingsChoice choice = Installed();
  PrepareSettingsFile(choice);
  EXPECT_EQ(ModeOf(temp / "xdg"), 0700u);
  EXPECT_EQ(ModeOf(choice.Folder), 0700u);
  EXPECT_FALSE(std::filesystem::exists(choice.File)) << "the defaults apply; the save creates it";
  EXPECT_TRUE(std::filesystem::is_empty(choice.Folder));
}

TEST_F(PerUserSettingsTest, AnExistingFolderKeepsItsMode) {
  // The folder gets mode 0750 below, which differs from the 0700 of a new one, so a change to it
  // would show.
  std::filesystem::create_directories(temp / "home" / ".config" / "lcdbench");
  ::chmod((temp / "home" / ".config" / "lcdbench").c_str(), 0750);
  PrepareSettingsFile(Installed());
  EXPECT_EQ(ModeOf(temp / "home" / ".config" / "lcdbench"), 0750u);
}

struct SeedCase {
  const char* name;
  bool besideFile;
  bool systemFile;
  // The exact bytes of the copy. The two shipped texts differ in their line endings, so a copy
  // that converted them would fail.
  const char* expected;  // nullptr: no file
};

void PrintTo(const SeedCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture is already a Test, so the parameter is added through WithParamInterface.
class SeedTest : public PerUserSettingsTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(SeedTest, TheFirstShippedFileIsCopiedOnce) {
  if (GetParam().besideFile) {
    WriteBytes(shipped, "[Beside]\r\nTxtResX=20\r\n");
  }
  if (GetParam().systemFile) {
    WriteBytes(system, "[System]\nTxtResX=16\n");
  }
  const SettingsChoice choice = Installed();
  PrepareSettingsFile(choice);
  if (GetParam().expected == nullptr) {
    EXPECT_FALSE(std::filesystem::exists(choice.File));
    return;
  }
  EXPECT_EQ(ReadBytes(choice.File), GetParam().expected);
  // Only the file itself: no temporary copy stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(choice.Folder),
                          std::filesystem::directory_iterator()),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeedTest,
    ::testing::Values(SeedCase{"BesideFirst", true, true, "[Beside]\r\nTxtResX=20\r\n"},
                      SeedCase{"SystemWhenNoneBeside", false, true, "[System]\nTxtResX=16\n"},
                      SeedCase{"NoneShipped", false, false, nullptr}),
    [](const ::testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.name); });

TEST_F(PerUserSettingsTest, TheUsersFileIsNeverReplacedByTheShippedOne) {
  WriteBytes(system, "[System]\n");
  const SettingsChoice choice = Installed();
  PrepareSettingsFile(choice);
  // Plays a user who has saved own settings since the first start.
  WriteBytes(choice.File, "[COMMON]\nLPTADDRESS=632\n");
  // A newer shipped file appears; the second preparation must leave the user's file alone because
  // it exists.
  WriteBytes(system, "[Newer]\n");
  PrepareSettingsFile(Installed());
  EXPECT_EQ(ReadBytes(choice.File), "[COMMON]\nLPTADDRESS=632\n");
}

TEST_F(PerUserSettingsTest, AShippedFolderIsPassedOverForTheNextFile) {
  // A folder stands where the shipped file would be. It is skipped, unlike a file that exists but
  // cannot be read, which ends the search.
  std::filesystem::create_directories(shipped);
  WriteBytes(system, "[System]\n");
  const SettingsChoice choice = Installed();
  PrepareSettingsFile(choice);
  EXPECT_EQ(ReadBytes(choice.File), "[System]\n");
}

TEST_F(PerUserSettingsTest, TheCopiedProfilesAreTheDisplayTypes) {
  WriteBytes(system, "[COMMON]\nDISPLAYTYPE=B\n[A]\n[B]\nTxtResX=16\n");
  const SettingsChoice choice = Installed();
  PrepareSettingsFile(choice);
  // [A] has no keys and still counts as a display type, while [COMMON] is not listed.
  EXPECT_EQ(ListDisplayTypes(choice.File, &Utf8ToCp1252), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(LoadDisplayType(choice.File, "B", &Utf8ToCp1252).TxtResX, 16);
}

// What went wrong, as a user who is not root (root may read and write
// anywhere): "ReadSeed <path> <errno or FileError>", or "none", and
// whether the per-user file exists afterwards.
class SeedProblemTest : public PerUserSettingsTest {
 protected:
  // Runs PrepareSettingsFile in a child process and brings the result back as one line of text, as
  // the child cannot hand over objects. The file is chosen before the child starts, so the
  // preparation alone happens there.
  std::string Prepare() {
    const SettingsChoice choice = Installed();
    std::string skip;
    const auto outcome = testing::RunInChild(
        [&] {
          const std::optional<SettingsPreparationProblem> problem = PrepareSettingsFile(choice);
          std::string text = "none";
          if (problem) {
            // Indexed with the value of What, so the order of the names must match the order of
            // that enum.
            static constexpr const char* kSteps[] = {"MakeFolder", "ReadSeed", "WriteCopy"};
            // Gives, for example, "ReadSeed", the path and "generic:13". The category is part of
            // the text because the same number can mean different things in two categories.
            text = std::string(kSteps[static_cast<int>(problem->What)]) + " " +
                   problem->Where.string() + " " + problem->Reason.category().name() + ":" +
                   std::to_string(problem->Reason.value());
          }
          return text + (std::filesystem::exists(choice.File) ? ", file" : ", no file");
        },
        true, &skip);
    if (!outcome) {
      // No child result is no failure of the code under test; the prefix lets a test tell this
      // from a real report and skip itself.
      return "skip: " + skip;
    }
    return outcome->Report;
  }
  // Matches an error from the system, where the value is an errno number; "generic" is the name of
  // the standard category.
  static std::string Generic(int value) { return "generic:" + std::to_string(value); }
  // Matches an error from the program's own category, whose name is asked for and not repeated
  // here.
  static std::string Ours(FileError value) {
    return std::string(FileErrorCategory().name()) + ":" + std::to_string(static_cast<int>(value));
  }
  // The child may run as another user than the one who makes the folder, so write access is opened
  // to everybody.
  void OpenForAll(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
  }
};

// A shipped file the user may not read is named; the next shipped file does
// not stand in for it, and no per-user file is made, so the next start
// tries again.
TEST_F(SeedProblemTest, AShippedFileThatCannotBeReadIsNotPassedOver) {
  WriteBytes(shipped, "[Beside]\n");
  // Taken away after the file is written, or a user who is not root could not fill it.
  std::filesystem::permissions(shipped, std::filesystem::perms::none);
  WriteBytes(system, "[System]\n");
  OpenForAll(temp / "home");
  const std::string outcome = Prepare();
  if (outcome.starts_with("skip")) {
    GTEST_SKIP() << outcome;
  }
  EXPECT_EQ(outcome, "ReadSeed " + shipped.string() + " " + Generic(EACCES) + ", no file");
}

// ~/.config that the user may not write: the folder above is named, with
// that reason, not as a folder that does not exist.
TEST_F(SeedProblemTest, AFolderThatCannotBeMadeIsNamedWithTheReason) {
  std::filesystem::create_directories(temp / "home");
  // The home can be read and entered but not written, so making .config inside it fails.
  std::filesystem::permissions(temp / "home", std::filesystem::perms(0555));
  const std::string outcome = Prepare();
  if (outcome.starts_with("skip")) {
    GTEST_SKIP() << outcome;
  }
  EXPECT_EQ(outcome, "MakeFolder " + (temp / "home" / ".config").string() + " " +
                         Ours(FileError::FolderNotWritable) + ", no file");
}

TEST_F(SeedProblemTest, ACopyThatCannotBeWrittenIsSaid) {
  WriteBytes(system, "[System]\n");
  // The folder exists already, so the step that makes it succeeds and the failure comes from
  // writing the copy.
  std::filesystem::create_directories(temp / "home" / ".config" / "lcdbench");
  std::filesystem::permissions(temp / "home" / ".config" / "lcdbench",
                               std::filesystem::perms(0555));
  const std::string outcome = Prepare();
  if (outcome.starts_with("skip")) {
    GTEST_SKIP() << outcome;
  }
  EXPECT_EQ(outcome, "WriteCopy " + Installed().File.string() + " " +
                         Ours(FileError::FolderNotWritable) + ", no file");
}

TEST_F(SeedProblemTest, NothingToCopyIsNoProblem) {
  OpenForAll(temp / "home");
  EXPECT_EQ(Prepare(), "none, no file");
  WriteBytes(system, "[System]\n");
  // Set outright, so that the child can read the file whatever umask the tests run with.
  std::filesystem::permissions(system, std::filesystem::perms(0644));
  EXPECT_EQ(Prepare(), "none, file");
}

// The real check, as a user who is not root (root may write anywhere): run
// in a child process that gives up root first.
TEST(CanReplaceFile, AsksTheSystemAsTheUser) {
  TempFolder temp;
  const std::filesystem::path open = temp / "open";
  // Loses its write permission below, after its file is in place, and gets it back at the end,
  // since a user who is not root could not remove that file otherwise.
  const std::filesystem::path locked = temp / "locked";
  std::filesystem::create_directories(open);
  std::filesystem::create_directories(locked);
  WriteBytes(open / "rw.INI", "");
  WriteBytes(open / "ro.INI", "");
  WriteBytes(locked / "rw.INI", "");
  std::filesystem::create_directories(open / "folder.INI");
  ::chmod(temp.Path().c_str(), 0755);
  ::chmod(open.c_str(), 0777);
  ::chmod((open / "rw.INI").c_str(), 0666);
  ::chmod((open / "ro.INI").c_str(), 0444);
  ::chmod((locked / "rw.INI").c_str(), 0666);
  ::chmod(locked.c_str(), 0555);

  // Both the folder and the file must allow the write: ro.INI is refused in an open folder, and
  // rw.INI is refused in a locked one although the file itself is writable. A new file depends on
  // its folder alone.
  const std::vector<std::pair<std::filesystem::path, bool>> cases = {
      {open / "new.INI", true},
      {open / "rw.INI", true},
      {open / "ro.INI", false},
      {open / "folder.INI", false},
      {locked / "new.INI", false},
      {locked / "rw.INI", false},
      {temp / "missing" / "x.INI", false},
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // A failed expectation in the child would not reach the parent, so the child reports through its
  // exit status. It leaves by _exit, which runs no destructors, so the temporary folder stays for
  // the parent.
  if (child == 0) {
    // The group goes first, because a process that has given up root as its user may no longer
    // change its group.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(100);
    }
    // One bit for each wrong case. An exit status carries eight bits and the seven cases use bits
    // 0 to 6, so the table has little room to grow.
    int wrong = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (CanReplaceFile(cases[i].first) != cases[i].second) {
        wrong |= 1 << i;
      }
    }
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "could not give up root";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Takes the bits apart again: a status of 5 would name cases 0 and 2, new.INI and ro.INI in
    // the open folder.
    EXPECT_FALSE(WEXITSTATUS(status) & (1 << i)) << cases[i].first;
  }
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace lcdbench
