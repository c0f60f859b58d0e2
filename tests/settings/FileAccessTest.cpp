// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and replacing the settings file where users and file systems make
// it hard: permissions, owners, links, crashes, long names, huge files.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "settings/FileAccess.h"
#include "settings/TemporaryFiles.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {

void PrintTo(TemporaryKind kind, std::ostream* os) {
  *os << (kind == TemporaryKind::Unnamed ? "unnamed" : "named");
}

namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteBytes;

std::string Describe(const std::error_code& error) {
  return error ? std::string(error.category().name()) + ":" + std::to_string(error.value()) : "ok";
}

std::string Errno(int value) {
  return Describe({value, std::generic_category()});
}

std::string Ours(FileError value) {
  return Describe(make_error_code(value));
}

// The file's access control list in short text with numeric ids
// ("u::rw-,u:1:rw-,g::r--,m::rw-,o::---"), or why there is none.
std::string AccessList(const fs::path& file) {
  acl_t acl = ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
  if (acl == nullptr) {
    return Errno(errno);
  }
  char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  std::string result = text != nullptr ? text : "?";
  ::acl_free(text);
  ::acl_free(acl);
  return result;
}

// Gives `file` an access control list; empty, or why the file system has none.
std::string SetAccessList(const fs::path& file, const char* text) {
  acl_t acl = ::acl_from_text(text);
  if (acl == nullptr) {
    return "bad ACL text";
  }
  const int result = ::acl_set_file(file.c_str(), ACL_TYPE_ACCESS, acl);
  const int error = errno;
  ::acl_free(acl);
  return result == 0 ? std::string() : Errno(error);
}

std::string Attribute(const fs::path& file, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
  return size < 0 ? Errno(errno) : std::string(value, static_cast<std::size_t>(size));
}

// A user daemon (uid 1 on Debian) may read and write the file beside its
// owner; the owning group only reads. The mode's group bits are then the
// ACL's mask, rw-.
constexpr const char* kSharedList = "u::rw-,u:1:rw-,g::r--,m::rw-,o::---";
constexpr const char* kAttributeName = "user.lcdbench.test";

class FileAccessTest : public ::testing::TestWithParam<TemporaryKind> {
 protected:
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::error_code Replace(const fs::path& file, std::string_view bytes) const {
    std::error_code error;
    const bool replaced = ReplaceFileAtomically(file, bytes, error, GetParam());
    EXPECT_EQ(replaced, !error);
    return error;
  }

  TempFolder folder_;
  fs::path file_ = folder_ / "lcdbench.INI";
};

// rename() needs only a writable folder; the file's own bits must count.
TEST_P(FileAccessTest, AReadOnlyFileIsNotReplaced) {
  WriteBytes(file_, "[COMMON]\n");
  fs::permissions(file_, fs::perms(0444));
  fs::permissions(folder_.Path(), fs::perms(0777));
  std::string skip;
  const auto outcome = RunInChild([&] { return Describe(Replace(file_, "new")); }, true, &skip);
  if (!outcome) {
    GTEST_SKIP() << skip;
  }
  EXPECT_EQ(outcome->Report, Ours(FileError::ReadOnlyFile));
  EXPECT_EQ(ReadBytes(file_), "[COMMON]\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"lcdbench.INI"});
}

TEST_P(FileAccessTest, AFolderWithoutWriteAccessIsNamedAsTheReason) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "the test's own folder is writable for its user";
  }
  WriteBytes(file_, "[COMMON]\n");
  fs::permissions(file_, fs::perms(0666));
  fs::permissions(folder_.Path(), fs::perms(0755));
  std::string skip;
  const auto outcome = RunInChild([&] { return Describe(Replace(file_, "new")); }, true, &skip);
  if (!outcome) {
    GTEST_SKIP() << skip;
  }
  EXPECT_EQ(outcome->Report, Ours(FileError::FolderNotWritable));
  EXPECT_EQ(ReadBytes(file_), "[COMMON]\n");
}

// A run as root (direct port access needs it) must leave a user's file
// theirs.
TEST_P(FileAccessTest, OwnerAndGroupStayWhenRootSaves) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  WriteBytes(file_, "[COMMON]\n");
  ASSERT_EQ(::chown(file_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  fs::permissions(file_, fs::perms(0600));
  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody->pw_uid);
  EXPECT_EQ(info.st_gid, nobody->pw_gid);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes(file_), "new");
}

// A user who saves another's file (its folder is open to them) gets it as
// their own: a set-user-ID or set-group-ID bit must not come along, or the
// file would carry it for an owner and group it was never meant for.
TEST_P(FileAccessTest, SetIdBitsStayBehindWhenTheOwnerCannotBeKept) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can make a file that belongs to another user";
  }
  WriteBytes(file_, "[COMMON]\n");
  ASSERT_EQ(::chown(file_.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(file_.c_str(), 06666), 0);
  fs::permissions(folder_.Path(), fs::perms(0777));
  std::string skip;
  const auto outcome = RunInChild(
      [&] {
        const std::string result = Describe(Replace(file_, "new"));
        struct stat info {};
        if (::stat(file_.c_str(), &info) != 0) {
          return result + " no file";
        }
        char mode[16];
        std::snprintf(mode, sizeof mode, " %04o", static_cast<unsigned>(info.st_mode & 07777));
        return result + mode;
      },
      true, &skip);
  if (!outcome) {
    GTEST_SKIP() << skip;
  }
  EXPECT_EQ(outcome->Report, "ok 0666");
  EXPECT_EQ(ReadBytes(file_), "new");
}

// The whole identity of the file stays: each ACL entry, the group's own
// entry not widened to the mask, and the extended attributes. Saved by
// root, the file also stays its owner's.
TEST_P(FileAccessTest, AccessListAndExtendedAttributesStay) {
  WriteBytes(file_, "[COMMON]\n");
  fs::permissions(file_, fs::perms(0640));
  if (const std::string why = SetAccessList(file_, kSharedList); !why.empty()) {
    GTEST_SKIP() << "the file system of " << folder_.Path() << " has no ACLs: " << why;
  }
  if (::setxattr(file_.c_str(), kAttributeName, "Werkstatt", 9, 0) != 0) {
    GTEST_SKIP() << "the file system of " << folder_.Path()
                 << " has no user attributes: " << Errno(errno);
  }
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (nobody != nullptr) {
    ASSERT_EQ(::chown(file_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  EXPECT_EQ(ReadBytes(file_), "new");
  EXPECT_EQ(AccessList(file_), kSharedList);
  EXPECT_EQ(Attribute(file_, kAttributeName), "Werkstatt");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660u) << "the mask in the group bits, as before";
  if (nobody != nullptr) {
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
  }
}

// The same for a user who saves a file of their own: no right beyond the
// owner's is needed.
TEST_P(FileAccessTest, AccessListStaysForItsOwner) {
  WriteBytes(file_, "[COMMON]\n");
  if (const std::string why = SetAccessList(file_, kSharedList); !why.empty()) {
    GTEST_SKIP() << "the file system of " << folder_.Path() << " has no ACLs: " << why;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() == 0 && nobody != nullptr) {
    ASSERT_EQ(::chown(file_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  fs::permissions(folder_.Path(), fs::perms(0777));
  std::string skip;
  const auto outcome = RunInChild(
      [&] { return Describe(Replace(file_, "new")) + " " + AccessList(file_); }, true, &skip);
  if (!outcome) {
    GTEST_SKIP() << skip;
  }
  EXPECT_EQ(outcome->Report, std::string("ok ") + kSharedList);
}

TEST_P(FileAccessTest, ADanglingLinkCreatesItsTarget) {
  fs::create_directory(folder_ / "store");
  fs::create_symlink("store/real.ini", file_);
  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(ReadBytes(folder_ / "store" / "real.ini"), "new");
  EXPECT_EQ(Files(), (std::vector<std::string>{"lcdbench.INI", "store"}));
}

TEST_P(FileAccessTest, ALinkIntoAMissingFolderFailsAndStays) {
  fs::create_symlink("store/real.ini", file_);
  EXPECT_EQ(Describe(Replace(file_, "new")), Errno(ENOENT));
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(Files(), std::vector<std::string>{"lcdbench.INI"});
}

TEST_P(FileAccessTest, LinksInARowAreFollowedToTheEnd) {
  fs::create_directory(folder_ / "store");
  fs::create_symlink("middle", file_);
  fs::create_symlink("store/real.ini", folder_ / "middle");
  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "middle"));
  EXPECT_EQ(ReadBytes(folder_ / "store" / "real.ini"), "new");
}

// The kernel kills a process that writes past its file size limit: a crash
// in the middle of the write, every time.
TEST_P(FileAccessTest, ASaveKilledWhileWritingLeavesTheOldFile) {
  WriteBytes(file_, "[COMMON]\n");
  const std::string large(64 * 1024, 'x');
  const auto outcome = RunInChild(
      [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return Describe(Replace(file_, large));
      },
      false);
  ASSERT_TRUE(outcome);
  ASSERT_EQ(outcome->Signal, SIGXFSZ) << outcome->Report;
  EXPECT_EQ(ReadBytes(file_), "[COMMON]\n");
  if (GetParam() == TemporaryKind::Unnamed) {
    EXPECT_EQ(Files(), std::vector<std::string>{"lcdbench.INI"}) << "nothing named was left";
  } else {
    EXPECT_EQ(Files().size(), 2u) << "the named way leaves its part-written file";
  }
  // The next save removes what a save of an ended process left.
  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  EXPECT_EQ(Files(), std::vector<std::string>{"lcdbench.INI"});
  EXPECT_EQ(ReadBytes(file_), "new");
}

TEST_P(FileAccessTest, OnlyStaleTemporariesOfThisFileAreRemoved) {
  WriteBytes(file_, "[COMMON]\n");
  // A process that has ended: a child that is reaped at once.
  const pid_t ended = ::fork();
  if (ended == 0) {
    ::_exit(0);
  }
  ::waitpid(ended, nullptr, 0);
  const std::string stale = TemporaryNameFor(file_, ended, 3, 0).filename().string();
  const std::string running = TemporaryNameFor(file_, ::getppid(), 3, 0).filename().string();
  const std::string other = TemporaryNameFor(folder_ / "other.INI", ended, 3, 0).filename();
  const std::string staleFolder = TemporaryNameFor(file_, ended, 4, 0).filename().string();
  for (const std::string& name : {stale, running, other}) {
    WriteBytes(folder_ / name, "part");
  }
  fs::create_directory(folder_ / staleFolder);
  WriteBytes(folder_ / ".lcdbench.INI.tmp-x", "not ours");

  ASSERT_EQ(Describe(Replace(file_, "new")), "ok");
  std::vector<std::string> expected = {".lcdbench.INI.tmp-x", "lcdbench.INI", running, other,
                                       staleFolder};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
}

// Names up to the system's limit of 255 bytes must save.
TEST_P(FileAccessTest, TheLongestFileNameStillSaves) {
  const fs::path file = folder_ / (std::string(251, 'n') + ".INI");
  WriteBytes(file, "old");
  ASSERT_EQ(Describe(Replace(file, "new")), "ok");
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(Files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, FileAccessTest,
                         ::testing::Values(TemporaryKind::Unnamed, TemporaryKind::Named),
                         [](const auto& info) {
                           return info.param == TemporaryKind::Unnamed ? "Unnamed" : "Named";
                         });

TEST(TemporaryNameTest, StaysWithinTheNameLimitAndIsRecognised) {
  for (const std::size_t length : {1u, 12u, 200u, 201u, 255u}) {
    const fs::path file = fs::path("/x") / std::string(length, 'a');
    const fs::path name = TemporaryNameFor(file, 2147483647, 4294967295u, 99);
    EXPECT_LE(name.filename().string().size(), 255u) << length;
    EXPECT_EQ(TemporaryOwner(name.filename().string(), file), 2147483647) << length;
  }
  // A cut never splits a UTF-8 character.
  const fs::path umlauts = fs::path("/x") / (std::string(199, 'a') + "\xC3\xA4\xC3\xA4");
  EXPECT_NE(TemporaryNameFor(umlauts, 1, 0, 0).filename().string().find("a.tmp-1-"),
            std::string::npos);
}

TEST(TemporaryNameTest, OtherNamesAreNotTemporaries) {
  const fs::path file = "/x/lcdbench.INI";
  for (const char* name :
       {".lcdbench.INI.tmp-", ".lcdbench.INI.tmp-12-3", ".lcdbench.INI.tmp-0-1-2",
        ".lcdbench.INI.tmp-12-3-4x", ".lcdbench.INI.tmp--3-4", "lcdbench.INI.tmp-12-3-4",
        ".lcdbench.INI.bak"}) {
    EXPECT_FALSE(TemporaryOwner(name, file)) << name;
  }
  EXPECT_EQ(TemporaryOwner(".lcdbench.INI.tmp-12-3-4", file), 12);
}

TEST(FollowLinksTest, ResolvesRelativeAbsoluteAndDanglingLinks) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  fs::create_symlink("sub/a", folder / "rel");
  fs::create_symlink(folder / "sub" / "b", folder / "abs");
  fs::create_symlink("../c", folder / "sub" / "up");
  fs::create_symlink("sub/up", folder / "chain");
  EXPECT_EQ(FollowLinks(folder / "rel"), folder / "sub" / "a");
  EXPECT_EQ(FollowLinks(folder / "abs"), folder / "sub" / "b");
  EXPECT_EQ(FollowLinks(folder / "chain").lexically_normal(), folder / "c");
  EXPECT_EQ(FollowLinks(folder / "plain"), folder / "plain");
}

class ReadWholeFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_ / "lcdbench.INI";
};

// A sparse file: huge, costs no disk, and must not be read into memory.
TEST_F(ReadWholeFileTest, AFileOverTheLimitIsNotRead) {
  WriteBytes(file_, "[COMMON]\nLPTADDRESS=1\n");
  fs::resize_file(file_, kMaxReadableFileSize + 1);
  std::error_code error;
  EXPECT_FALSE(ReadWholeFile(file_, error));
  EXPECT_EQ(Describe(error), Ours(FileError::TooLargeToRead));
}

TEST_F(ReadWholeFileTest, MissingIsEmptyAndAFolderOrAnUnreadableFileIsNot) {
  std::error_code error;
  EXPECT_EQ(ReadWholeFile(file_, error), std::string());
  EXPECT_FALSE(error);
  fs::create_directory(file_);
  EXPECT_FALSE(ReadWholeFile(file_, error));
  EXPECT_EQ(Describe(error), Ours(FileError::NotARegularFile));
  fs::remove(file_);

  WriteBytes(file_, "x");
  fs::permissions(file_, fs::perms(0));
  std::string skip;
  const auto outcome = RunInChild(
      [&] {
        std::error_code childError;
        ReadWholeFile(file_, childError);
        return Describe(childError);
      },
      true, &skip);
  if (!outcome) {
    GTEST_SKIP() << skip;
  }
  EXPECT_EQ(outcome->Report, Errno(EACCES));
}

}  // namespace
}  // namespace lcdbench
