// SPDX-License-Identifier: GPL-3.0-or-later
// What --selftest may do beyond the one-shot check: --repeat N and --for
// DURATION (the endurance test), --reserve (the timing reserve), --report
// FILE and --report-format text|json.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

#include "bus/Clock.h"
#include "selftest/ModuleTest.h"

namespace lcdbench {

enum class ReportFormat { Text, Json };

struct SelfTestOptions {
  ModuleTestPlan Plan;
  std::optional<std::filesystem::path> ReportFile;  // else standard output
  ReportFormat Format = ReportFormat::Text;
};

struct SelfTestOptionSet {
  QCommandLineOption Repeat;
  QCommandLineOption For;
  QCommandLineOption Reserve;
  QCommandLineOption Report;
  QCommandLineOption Format;
  QList<QCommandLineOption> All() const { return {Repeat, For, Reserve, Report, Format}; }
};

SelfTestOptionSet MakeSelfTestOptions();

// After parsing: the options into `out`; the reason when one is wrong or
// given without --selftest, else an empty text.
QString ReadSelfTestOptions(const QCommandLineParser& parser, const SelfTestOptionSet& set,
                            bool selfTest, SelfTestOptions& out);

// "90s", "10m", "2h": a whole number and its unit, at least a second, at
// most 30 days.
std::optional<Clock::Duration> ParseTestDuration(std::string_view text);

}  // namespace lcdbench
