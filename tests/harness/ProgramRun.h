// SPDX-License-Identifier: GPL-3.0-or-later
// The built program run as a user runs it, with the fake kernel preloaded:
// its arguments, the fake's settings in the environment, its exit code and
// what it printed, within a time limit (a hang is killed and said so). And
// what the fake kernel's model reported at the program's end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lcdbench::harness {

struct ProgramRun {
  int ExitCode = -1;
  int Signal = 0;
  bool TimedOut = false;
  std::string Out;
  std::string Err;
  std::chrono::milliseconds Took{};
  pid_t Pid = -1;
};

// The environment of this process with `extra` ("NAME=value") added or
// replacing, and the fake kernel preloaded. Under AddressSanitizer its
// runtime must come first; the runtime is preloaded before the fake then.
inline std::vector<std::string> HarnessEnvironment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    values[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
  }
  for (const std::string& text : extra) {
    const std::size_t equals = text.find('=');
    values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  std::string preload = LCDBENCH_KERNEL_FAKE;
#if defined(LCDBENCH_SANITIZER_RUNTIME)
  preload = std::string(LCDBENCH_SANITIZER_RUNTIME) + ":" + preload;
#endif
  values["LD_PRELOAD"] = preload;
  values["QT_QPA_PLATFORM"] = "offscreen";
  std::vector<std::string> environment;
  for (const auto& [name, value] : values) {
    environment.push_back(name + "=" + value);
  }
  return environment;
}

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      return;
    }
    start_ = std::chrono::steady_clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The loader skips a preload it cannot open and runs on: the program
      // would then reach the machine's real devices. A run without the fake
      // is refused instead (exit 126).
      if (::access(LCDBENCH_KERNEL_FAKE, R_OK) != 0) {
        ::_exit(126);
      }
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      const int devNull = ::open("/dev/null", O_RDONLY);
      ::dup2(devNull, 0);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(LCDBENCH_PROGRAM));
      for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
      }
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
      }
      envp.push_back(nullptr);
      ::execve(LCDBENCH_PROGRAM, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~RunningProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      Wait(std::chrono::seconds(5));
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // Reads its output until it ends or `limit` has passed; then it is killed.
  ProgramRun Wait(std::chrono::milliseconds limit) {
    ProgramRun run;
    run.Pid = pid_;
    const auto deadline = start_ + limit;
    while (out_ >= 0 || err_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        run.TimedOut = true;
        ::kill(pid_, SIGKILL);
        break;
      }
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
        continue;
      }
      Drain(fds[0], out_, outText_);
      Drain(fds[1], err_, errText_);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    run.Took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    if (WIFEXITED(status)) {
      run.ExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      run.Signal = WTERMSIG(status);
    }
    run.Out = outText_;
    run.Err = errText_;
    for (int* fd : {&out_, &err_}) {
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
    }
    return run;
  }

 private:
  static void Drain(const pollfd& polled, int& fd, std::string& text) {
    if (fd < 0 || (polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      return;
    }
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      ::close(fd);
      fd = -1;
      return;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool ended_ = false;
  std::string outText_;
  std::string errText_;
  std::chrono::steady_clock::time_point start_;
};

inline ProgramRun RunProgram(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& extraEnvironment,
                             std::chrono::milliseconds limit) {
  RunningProgram program(arguments, HarnessEnvironment(extraEnvironment));
  return program.Wait(limit);
}

// What the fake kernel's model said at the program's end: its lines by
// their first word ("violations", "lost0", "ddram0", ...); empty when the
// program left no report (it was killed).
struct ModelReport {
  std::map<std::string, std::string> Lines;

  static ModelReport Read(const std::string& root, pid_t pid) {
    ModelReport report;
    std::ifstream file(root + "/report-" + std::to_string(pid) + ".txt");
    for (std::string line; std::getline(file, line);) {
      const std::size_t space = line.find(' ');
      report.Lines[line.substr(0, space)] =
          space == std::string::npos ? "" : line.substr(space + 1);
    }
    return report;
  }
  bool Empty() const { return Lines.empty(); }
  std::string operator[](const std::string& key) const {
    const auto found = Lines.find(key);
    return found == Lines.end() ? std::string() : found->second;
  }
  // The first number of a line ("violations 0 cycle=0 ..." gives 0).
  long Number(const std::string& key) const {
    const std::string text = (*this)[key];
    return text.empty() ? -1 : std::atol(text.c_str());
  }
};

}  // namespace lcdbench::harness
