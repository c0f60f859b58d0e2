// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfTestCommand.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/LinkAccess.h"
#include "app/PortAccess.h"
#include "app/StopOnSignals.h"
#include "bus/HexText.h"
#include "bus/LinkSettings.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/TextCodec.h"
#include "selftest/ModuleTest.h"
#include "settings/FileAccess.h"
#include "ui/FailureReason.h"
#include "ui/MemoText.h"
#include "ui/ModuleReportJson.h"
#include "ui/ModuleTestText.h"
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
  std::string iso = text;
  if (iso.size() >= 5) {
    iso.insert(iso.size() - 2, ":");
  }
  return iso;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
  return text;
}

std::string PortText(const PortAccess& port, std::uint16_t base) {
  const std::string address = HexText(base, 3);
  if (port.Module() != nullptr) {
    return std::string("Simulierte Anzeige (") + address + ")";
  }
  return std::string("Druckerschnittstelle ") + address;
}

}  // namespace

HeadlessSelfTest RunHeadlessSelfTest(DisplayLink& link, Clock& clock,
                                     const LoadedSettings& settings, const ReportHeader& header,
                                     const StopOnSignals& stop, int dataLines,
                                     const SelfTestOptions& extras) {
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  const SelfTestSetup setup{
      link, clock, {link, settings.Profile, choices, settings.UserChars}, lines, dataLines};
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

int SelfTestCommand(const std::filesystem::path& settingsFile, PortAccess* port, LinkAccess* link,
                    const LinkSettings* linkSettings, Clock& clock, const SelfTestOptions& extras) {
  // Before anything reaches the display: from here on a signal leaves it
  // restored.
  const StopOnSignals stop;
  // Read as the window reads it, so that the same profile and texts count.
  const LoadedSettings settings = LoadSettings(settingsFile, &Utf8ToComposedCp1252);
  ReportHeader header;
  header.Program = std::string("lcdbench ") + kVersion;
  header.Date = Now();
  header.Profile = Cp1252ToUtf8(settings.Profile.DisplayType) + " (" +
                   std::to_string(settings.Profile.TxtResX) + "x" +
                   std::to_string(settings.Profile.TxtResY) + ")";

  std::unique_ptr<DisplayBus> bus;
  DisplayLink* target = nullptr;
  int dataLines = 8;
  if (link != nullptr) {
    // Without this the report would blame the missing read-back alone.
    if (!link->Warning().isEmpty()) {
      std::fprintf(stderr, "lcdbench: %s\n", link->Warning().toLocal8Bit().constData());
    }
    target = &link->Link();
    dataLines = link->Link().Lines().EightBit() ? 8 : 4;
    header.Port = linkSettings != nullptr ? FormatLinkText(*linkSettings) : "";
  } else {
    bus = std::make_unique<DisplayBus>(port->Port(), clock);
    bus->Apply(settings.Port);
    // The restore's waits need the calibrated delay.
    bus->CalibrateDelay();
    target = bus.get();
    header.Port = PortText(*port, settings.Port.LptAddress);
  }
  header.Mode = target->CanReadBack() ? "bidirektional" : "nur schreiben";

  const HeadlessSelfTest outcome =
      RunHeadlessSelfTest(*target, clock, settings, header, stop, dataLines, extras);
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
