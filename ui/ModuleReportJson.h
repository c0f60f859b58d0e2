// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a module test as JSON, for programs that collect results:
// the same content as the text report (where, when, what, each check with
// its figures, the faults named, the verdict, the endurance counts and
// log), every value as a value. The fields are listed in the README and
// stay; new ones may be added. Plain C++, no display needed.
#pragma once

#include <string>

#include "selftest/ModuleTest.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {

// What a report says beyond its text header.
struct ReportIdentity {
  std::string Time;     // ISO 8601 with the UTC offset: 2024-05-01T14:03:22+02:00
  std::string Version;  // "1.0.0"
  std::string ProfileName;
  int Columns = 0;
  int Rows = 0;
  std::string Serial;  // empty: none given
  std::string Tester;  // empty: none given
};

inline constexpr int kJsonReportFormatVersion = 1;

// UTF-8, indented, ending in a newline.
std::string ModuleReportJson(const ReportHeader& header, const ReportIdentity& identity,
                             const ModuleTestResult& result);

}  // namespace lcdbench
