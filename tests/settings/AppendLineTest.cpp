// SPDX-License-Identifier: GPL-3.0-or-later
// Appending a line to a log: the header once into a new file, whole lines
// after it, the folder made when missing, and a refusal that leaves the
// file as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/AppendLine.h"
#include "tests/settings/TempFolder.h"

namespace lcdbench {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppendLine, HeaderOnceThenWholeLines) {
  testing::TempFolder folder;
  const std::filesystem::path file = folder.Path() / "neu" / "log.csv";
  std::error_code error;
  ASSERT_TRUE(AppendLine(file, "kopf\n", "eins\n", error)) << error.message();
  ASSERT_TRUE(AppendLine(file, "kopf\n", "zwei\n", error));
  EXPECT_EQ(Read(file), "kopf\neins\nzwei\n");
}

TEST(AppendLine, WhatIsNoFileIsRefused) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "log.csv");
  std::error_code error;
  EXPECT_FALSE(AppendLine(folder.Path() / "log.csv", "k\n", "x\n", error));
  EXPECT_TRUE(error);
  std::ofstream(folder.Path() / "datei") << "x";
  EXPECT_FALSE(AppendLine(folder.Path() / "datei" / "log.csv", "k\n", "x\n", error));
  EXPECT_TRUE(error);
}

TEST(AppendLine, ADeviceIsRefusedBeforeAnyWrite) {
  // A log is a regular file: /dev/full (or a terminal, a pipe) is not.
  std::error_code error;
  EXPECT_FALSE(AppendLine("/dev/full", "", "x\n", error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace lcdbench
