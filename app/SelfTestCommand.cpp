// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfTestCommand.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/StopOnSignals.h"
#include "display/DisplayOperations.h"
#include "display/TextCodec.h"
#include "link/LinkInUse.h"
#include "selftest/ModuleTest.h"
#include "settings/FileAccess.h"
#include "ui/FailureReason.h"
#include "ui/LinkText.h"
#include "ui/MemoText.h"
#include "ui/ModuleReportJson.h"
#include "ui/ModuleTestText.h"
#include "ui/SignalText.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

// Nobody watches; a signal cancels.
class Unattended final : public ModuleTestObserver {
 public:
  explicit Unattended(const StopOnSignals& stop) : stop_(stop) {}
  bool Progress(int /*done*/, int /*total*/) override { return !stop_.Requested(); }
  bool Working(const ModuleTestResult& /*sofar*/) override { return !stop_.Requested(); }

 private:
  const StopOnSignals& stop_;
};

// 2024-05-01T14:03:22+02:00
std::string IsoNow() {
  const std::time_t now = std::time(nullptr);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", std::localtime(&now));
  // The offset's colon; built anew rather than inserted, which g++ 12 takes
  // for an overlapping copy (-Wrestrict) once this is inlined.
  const std::string iso = text;
  if (iso.size() < 5) {
    return iso;
  }
  return iso.substr(0, iso.size() - 2) + ":" + iso.substr(iso.size() - 2);
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
  return text;
}

}  // namespace

HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     const StopOnSignals& stop, int dataLines,
                                     const SelfTestOptions& extras, bool readWrite) {
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  const SelfTestSetup setup{link,  clock,     {link, settings.Profile, choices, settings.UserChars},
                            lines, dataLines, readWrite};
  Unattended observer(stop);
  const ModuleTestResult result = RunModuleTest(setup, extras.Plan, observer);

  HeadlessSelfTest outcome;
  if (extras.Format == ReportFormat::Json) {
    const ReportIdentity identity{IsoNow(),
                                  kVersion,
                                  Cp1252ToUtf8(settings.Profile.DisplayType),
                                  settings.Profile.TxtResX,
                                  settings.Profile.TxtResY,
                                  {},
                                  {}};
    outcome.Report = ModuleReportJson(header, identity, result);
  } else {
    outcome.Report = ModuleReportText(header, result);
  }
  // A signal also ends an endurance run early: the report has what was
  // counted, and the exit code says that it was stopped.
  if (result.Cancelled() || stop.Requested()) {
    outcome.ExitCode = kSelfTestCancelled;
  } else if (!result.SelfTest.ReadBack) {
    outcome.ExitCode = kSelfTestNoReadBack;
  } else {
    outcome.ExitCode = result.ModuleOk() ? kSelfTestModuleOk : kSelfTestModuleFaulty;
  }
  return outcome;
}

int SelfTestCommand(const std::filesystem::path& settingsFile, LinkInUse& link, Clock& clock,
                    const SelfTestOptions& extras) {
  // Before anything reaches the display: from here on a signal leaves it
  // restored.
  const StopOnSignals stop;
  // Read as the window reads it, so that the same profile and texts count.
  const LoadedSettings settings = LoadSettings(settingsFile, &Utf8ToComposedCp1252);
  link.ApplyPortSettings(settings.Port);
  // The parallel port's waits need the calibrated delay.
  link.ParallelPortBus().CalibrateDelay();
  const LinkDescription described = link.Describe();
  // Without this the report would blame the missing read-back alone.
  if (const QString warning = StartWarningText(described, link.StandInReason());
      !warning.isEmpty()) {
    std::fprintf(stderr, "lcdbench: %s\n", warning.toLocal8Bit().constData());
  }
  const ReportHeader header =
      ReportHeaderFor(described, settings.Profile, std::string("lcdbench ") + kVersion, Now());

  const HeadlessSelfTest outcome =
      RunHeadlessSelfTest(link.Display(), clock, settings, header, stop, described.DataLines,
                          extras, described.ReadWriteWired);
  link.EndCommand();
  if (const std::error_code lost = link.TraceLoss()) {
    std::fprintf(stderr, "lcdbench: %s\n", TraceLossText(lost).toLocal8Bit().constData());
  }
  if (const std::error_code lost = link.VcdLoss()) {
    std::fprintf(stderr, "lcdbench: %s\n", VcdLossText(lost).toLocal8Bit().constData());
  }
  if (extras.ReportFile) {
    std::error_code error;
    if (ReplaceFileAtomically(*extras.ReportFile, outcome.Report, error)) {
      return outcome.ExitCode;
    }
    const QString text = WithReason(QStringLiteral("Der Bericht kann nicht nach %1 geschrieben "
                                                   "werden")
                                        .arg(QString::fromStdString(extras.ReportFile->string())),
                                    error);
    std::fprintf(stderr, "lcdbench: %s; er folgt hier.\n", text.toLocal8Bit().constData());
    std::fputs(outcome.Report.c_str(), stdout);
    return kSelfTestReportNotWritten;
  }
  std::fputs(outcome.Report.c_str(), stdout);
  return outcome.ExitCode;
}

}  // namespace lcdbench
