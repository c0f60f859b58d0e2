// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfTestCommand.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayOperations.h"
#include "link/LinkInUse.h"
#include "selftest/SelfTestRun.h"
#include "ui/LinkText.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

// Nobody watches and nobody cancels.
class Unattended final : public SelfTestObserver {
 public:
  bool Progress(int /*done*/, int /*total*/) override { return true; }
};

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
  return text;
}

}  // namespace

HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     int dataLines) {
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  const SelfTestSetup setup{
      link, clock, {link, settings.Profile, choices, settings.UserChars}, lines, dataLines};
  Unattended observer;
  const SelfTestResult result = RunSelfTest(setup, observer);

  HeadlessSelfTest outcome;
  outcome.Report = ReportText(header, result);
  if (!result.ReadBack) {
    outcome.ExitCode = kSelfTestNoReadBack;
  } else {
    outcome.ExitCode = result.ModuleOk() ? kSelfTestModuleOk : kSelfTestModuleFaulty;
  }
  return outcome;
}

int SelfTestCommand(const std::filesystem::path& settingsFile, LinkInUse& link, Clock& clock) {
  const LoadedSettings settings = LoadSettings(settingsFile);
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
      RunHeadlessSelfTest(link.Display(), clock, settings, header, described.DataLines);
  link.EndCommand();
  std::fputs(outcome.Report.c_str(), stdout);
  if (const std::error_code lost = link.TraceLoss()) {
    std::fprintf(stderr, "lcdbench: %s\n", TraceLossText(lost).toLocal8Bit().constData());
  }
  return outcome.ExitCode;
}

}  // namespace lcdbench
