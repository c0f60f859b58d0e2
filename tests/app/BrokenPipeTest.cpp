// SPDX-License-Identifier: GPL-3.0-or-later
// `lcdbench --trace /dev/stdout | head -n 5`: the reader of the trace goes
// away while the program runs. The program must not be killed for it
// (SIGPIPE), and the session goes on without the trace.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

namespace lcdbench {
namespace {

// The output of a shell command line, standard error included.
std::string RunShell(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(("bash -c '" + command + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return "popen failed";
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  ::pclose(pipe);
  return output;
}

TEST(BrokenPipe, ATraceIntoAPipeThatClosesEndsTheTraceNotTheProgram) {
  QTemporaryDir dir;
  const std::string settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(settings) << "[COMMON]\nLPTBIDIR=1\n";
  // PIPESTATUS: how the program itself ended, not head.
  const std::string output =
      RunShell(std::string(LCDBENCH_PROGRAM) + " --settings " + settings +
               " --port sim --selftest --trace /dev/stdout 2>" + settings +
               ".err | head -n 5 > /dev/null; echo \"status ${PIPESTATUS[0]}\"");
  // The self-test's own verdict (0, or 1 when a busy machine stretched the
  // clock figure), not 141: killed by SIGPIPE.
  const bool ranToItsEnd =
      output.find("status 0") != std::string::npos || output.find("status 1") != std::string::npos;
  EXPECT_TRUE(ranToItsEnd) << output;
  std::ifstream errors(settings + ".err");
  const std::string said((std::istreambuf_iterator<char>(errors)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("Das Protokoll (--trace) endet hier"), std::string::npos) << said;
}

}  // namespace
}  // namespace lcdbench
