// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FileAccess.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "settings/TemporaryFiles.h"

namespace lcdbench {

namespace {

class FileErrorCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "lcdbench file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::ReadOnlyFile:
        return "file is read-only";
      case FileError::FolderNotWritable:
        return "folder is not writable";
      case FileError::NotARegularFile:
        return "not a regular file";
      case FileError::TooLargeToRead:
        return "file too large to read";
      case FileError::ShippedFileUnreadable:
        return "the shipped settings file cannot be read";
    }
    return "unknown";
  }
};

std::error_code LastError() {
  return {errno, std::generic_category()};
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int Get() const { return fd_; }
  // close() reports late write errors (network file systems), so it is checked.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

unsigned NextSerial() {
  static std::atomic<unsigned> counter{0};
  return counter++;
}

// The file that is replaced: what the new one takes over from it.
struct OldFile {
  struct stat Info {};
  std::filesystem::path Path;
  int Fd = -1;  // open for reading, for its ACL and extended attributes; or -1
};

// The new file takes the old one's owner and group (a save as root must not
// take a user's file from them) before its permission bits, since a change
// of owner clears set-user-ID bits. A process that may not give the file
// away keeps at least the group where it can; either way the save goes on,
// but a set-ID bit stays only with the owner or group it was meant for.
// Then its access control list: with one, the group bits of the mode are
// the ACL's mask, and the mode alone would give the owning group the rights
// of the named users and drop their entries. Last the extended attributes
// (user.*, and security.* as far as the process may set them), which a
// save must not lose either; one that cannot be set does not stop it.
bool TakeOver(int fd, const OldFile& old) {
  mode_t mode = old.Info.st_mode & 07777;
  if (old.Info.st_uid != ::geteuid() || old.Info.st_gid != ::getegid()) {
    if (::fchown(fd, old.Info.st_uid, old.Info.st_gid) != 0) {
      mode &= ~static_cast<mode_t>(S_ISUID);
      if (::fchown(fd, static_cast<uid_t>(-1), old.Info.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISGID);
      }
    }
  }
  if (::fchmod(fd, mode) != 0) {
    return false;
  }
  if (old.Fd < 0) {
    return true;  // the mode is all there is to take
  }
  // No error context: the save reports errno, in the user's words.
  if (::perm_copy_fd(old.Path.c_str(), old.Fd, old.Path.c_str(), fd, nullptr) != 0) {
    return false;
  }
  (void)::attr_copy_fd(old.Path.c_str(), old.Fd, old.Path.c_str(), fd, nullptr, nullptr);
  return true;
}

// The file written and flushed; the old file's attributes taken over.
std::error_code Fill(int fd, std::string_view bytes, const OldFile* old) {
  if ((old != nullptr && !TakeOver(fd, *old)) || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    return LastError();
  }
  return {};
}

// O_TMPFILE: the file has no name until it is complete, so a crash while it
// is written leaves nothing behind. Gives no descriptor where the file
// system (or the kernel) does not offer it.
int OpenUnnamed(const std::filesystem::path& folder) {
  // 0666 under the umask, as any new file; an old file's bits follow.
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the complete unnamed file a temporary name beside the target, for
// the rename over it: linkat() cannot replace an existing file.
std::error_code LinkUnnamed(int fd, const std::filesystem::path& target,
                            std::filesystem::path& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const unsigned serial = NextSerial();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryNameFor(target, ::getpid(), serial, attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return {};
    }
    if (errno == ENOENT) {
      // No /proc: AT_EMPTY_PATH does the same where the process may use it.
      if (::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0) {
        return {};
      }
    }
    if (errno != EEXIST) {
      return LastError();
    }
  }
  return {EEXIST, std::generic_category()};
}

int OpenNamed(const std::filesystem::path& target, std::filesystem::path& temporary) {
  const unsigned serial = NextSerial();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryNameFor(target, ::getpid(), serial, attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL settles a clash with any other save.
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// Writes the new content under a temporary name beside `target`; on
// failure nothing of it is left.
std::error_code WriteTemporary(const std::filesystem::path& target, std::string_view bytes,
                               const OldFile* old, TemporaryKind kind,
                               std::filesystem::path& temporary) {
  if (kind == TemporaryKind::Unnamed) {
    FileDescriptor fd(OpenUnnamed(FolderOf(target)));
    if (fd.Get() >= 0) {
      if (const std::error_code error = Fill(fd.Get(), bytes, old)) {
        return error;
      }
      std::error_code error = LinkUnnamed(fd.Get(), target, temporary);
      if (!error && !fd.Close()) {
        error = LastError();
        ::unlink(temporary.c_str());
      }
      // Any failure but a refused link is the file system's answer; a
      // refused link (a kernel without /proc nor AT_EMPTY_PATH rights) falls
      // back to the named way.
      if (!error ||
          (error.value() != ENOENT && error.value() != EPERM && error.value() != EOPNOTSUPP)) {
        return error;
      }
    }
  }
  FileDescriptor fd(OpenNamed(target, temporary));
  if (fd.Get() < 0) {
    if (errno == EACCES) {
      return FileError::FolderNotWritable;
    }
    return LastError();
  }
  std::error_code error = Fill(fd.Get(), bytes, old);
  if (!error && !fd.Close()) {
    error = LastError();
  }
  if (error) {
    ::unlink(temporary.c_str());
  }
  return error;
}

}  // namespace

const std::error_category& FileErrorCategory() {
  static const FileErrorCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileError error) {
  return {static_cast<int>(error), FileErrorCategory()};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file,
                                         std::error_code& error) {
  error.clear();
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return std::string();
    }
    error = LastError();
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    error = LastError();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = FileError::NotARegularFile;
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadableFileSize) {
    error = FileError::TooLargeToRead;
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = LastError();
      return std::nullopt;
    }
    if (got == 0) {
      return bytes;
    }
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxReadableFileSize) {
      error = FileError::TooLargeToRead;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  return ReadWholeFile(file, error);
}

std::filesystem::path FollowLinks(const std::filesystem::path& file) {
  std::filesystem::path current = file;
  // The kernel's own limit of links in a row; past it the open fails (ELOOP).
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
      return current;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) {
      return current;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

namespace {

std::error_code Replace(const std::filesystem::path& file, std::string_view bytes,
                        TemporaryKind kind) {
  const std::filesystem::path target = FollowLinks(file);
  OldFile old;
  old.Path = target;
  const bool hasOld = ::stat(target.c_str(), &old.Info) == 0;
  if (!hasOld && errno != ENOENT) {
    return LastError();
  }
  if (hasOld) {
    if (S_ISDIR(old.Info.st_mode)) {
      return {EISDIR, std::generic_category()};
    }
    if (!S_ISREG(old.Info.st_mode)) {
      return FileError::NotARegularFile;
    }
    // rename() asks only for a writable folder: without this a file the
    // user made read-only would be replaced all the same.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      if (errno == EACCES || errno == EPERM) {
        return FileError::ReadOnlyFile;
      }
      return LastError();
    }
  }
  // Read for its ACL and extended attributes; O_NONBLOCK, so that a file
  // swapped for a pipe meanwhile cannot hold the save. Without it (a file
  // the user may write but not read) the mode is taken over alone.
  const FileDescriptor oldFd(
      hasOld ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) : -1);
  old.Fd = oldFd.Get();
  RemoveStaleTemporaries(target);

  std::filesystem::path temporary;
  if (const std::error_code error =
          WriteTemporary(target, bytes, hasOld ? &old : nullptr, kind, temporary)) {
    return error;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::error_code error = LastError();
    ::unlink(temporary.c_str());
    return error;
  }
  // Makes the rename itself durable; the new file is in place either way.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) {
    ::fsync(folder.Get());
  }
  return {};
}

}  // namespace

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           std::error_code& error, TemporaryKind kind) {
  error = Replace(file, bytes, kind);
  return !error;
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code error;
  return ReplaceFileAtomically(file, bytes, error);
}

}  // namespace lcdbench
