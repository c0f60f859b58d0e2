// SPDX-License-Identifier: GPL-3.0-or-later
// The record of a series of tested modules in the log folder: one line per
// finished test in pruefprotokoll.csv (UTF-8 with a byte order mark,
// fields apart by ";", as German spreadsheet programs open it as it is),
// and the whole report of each as <serial>-<time>.txt and .json. Plain
// C++, no display needed.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "selftest/ModuleTest.h"

namespace lcdbench {

inline constexpr const char* kSeriesLogName = "pruefprotokoll.csv";

struct SeriesEntry {
  std::string Time;  // ISO 8601
  std::string Serial;
  std::string Tester;
  std::string Profile;
  std::string Link;
  std::string Result;  // "in Ordnung", "fehlerhaft"
  std::string Verdict;
  std::string FailedChecks;
  std::string Version;
};

// The header line and one entry as a line, each ending in CR LF.
std::string SeriesCsvHeader();
std::string SeriesCsvLine(const SeriesEntry& entry);

// "Controller 1: DDRAM, CGRAM; Controller 2: Takt, Dauertest"; empty when
// nothing failed.
std::string FailedChecks(const ModuleTestResult& result);

// The serial number of the next module: the last run of digits counted up,
// its width kept ("A-0099" -> "A-0100", "7" -> "8", "99" -> "100"); a
// serial without digits stays.
std::string NextSerial(const std::string& serial);

// The name of a report without its extension: "<serial>-<time>", the time
// with "-" for ":" and every character a file name must not hold replaced.
std::string ReportFileStem(const std::string& serial, const std::string& isoTime);

struct SeriesLogWritten {
  std::filesystem::path Csv;
  std::filesystem::path Text;
  std::filesystem::path Json;
  std::error_code Error;  // the first that failed
  std::filesystem::path Failed;
};

// Appends the entry to the folder's pruefprotokoll.csv and writes both
// reports beside it, never over an older one.
SeriesLogWritten WriteSeriesLog(const std::filesystem::path& folder, const SeriesEntry& entry,
                                const std::string& textReport, const std::string& jsonReport);

}  // namespace lcdbench
