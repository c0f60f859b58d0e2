// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test below the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace lcdbench::testing {

// Each object owns one folder, created by the constructor and removed by the destructor, so files
// written below Path() last only as long as the object.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> counter{0};
    // The process id keeps test programs running side by side apart, and the counter keeps objects
    // within one process apart.
    path_ = std::filesystem::temp_directory_path() /
            ("lcdbench-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by a killed run could otherwise bring old files
    // into a test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // The error_code overload does not report failures by throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lcdbench::testing
