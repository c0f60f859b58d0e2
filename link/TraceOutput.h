// SPDX-License-Identifier: GPL-3.0-or-later
// The file a trace goes to (--trace, --vcd), written through its descriptor:
// a pipe is opened only when it has a reader, text is handed to the system a
// block at a time and whenever its owner flushes, and a file that stops
// taking data (a closed pipe, a full disk, a failing device) is closed at
// once with the reason kept, so that the commands go on without it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace lcdbench {

class TraceOutput {
 public:
  // Opens (truncates) `file`. Nothing, with `error` set, when it cannot be
  // opened.
  static std::unique_ptr<TraceOutput> Open(const std::filesystem::path& file,
                                           std::error_code& error);
  ~TraceOutput();  // closes without writing what is held: flush first
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // Text to go out; it is handed to the system once a block has gathered.
  void Append(std::string_view text) {
    if (fd_ >= 0) {
      pending_.append(text);
      WriteFullBlock();
    }
  }
  // For text made in place: append to Pending(), then call WriteFullBlock().
  std::string& Pending() { return pending_; }
  void WriteFullBlock() {
    if (pending_.size() >= kBlock) {
      Flush();
    }
  }
  // Everything so far reaches the file; false once it stopped taking data.
  bool Flush();
  bool Writing() const { return fd_ >= 0; }
  // Why the file stopped taking data (an errno value); it is closed then.
  std::error_code WriteError() const { return writeError_; }

 private:
  explicit TraceOutput(int fd) : fd_(fd) {}

  // Text is handed to the system in blocks of about this size.
  static constexpr std::size_t kBlock = 64 * 1024;

  int fd_;
  std::error_code writeError_;
  std::string pending_;
};

}  // namespace lcdbench
