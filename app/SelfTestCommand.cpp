// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfTestCommand.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/LinkAccess.h"
#include "app/PortAccess.h"
#include "bus/HexText.h"
#include "bus/LinkSettings.h"
#include "bus/lines/LineLink.h"
#include "bus/lpt/DisplayBus.h"
#include "bus/lpt/NullPortIo.h"
#include "display/DisplayOperations.h"
#include "selftest/ModuleTest.h"
#include "settings/FileAccess.h"
#include "ui/AccessFailureText.h"
#include "ui/FailureReason.h"
#include "ui/ModuleReportJson.h"
#include "ui/ModuleTestText.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

// Nobody watches and nobody cancels.
class Unattended final : public ModuleTestObserver {
 public:
  bool Progress(int /*done*/, int /*total*/) override { return true; }
  bool Working(const ModuleTestResult& /*sofar*/) override { return true; }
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
                                     int dataLines, const SelfTestOptions& extras) {
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  const SelfTestSetup setup{
      link, clock, {link, settings.Profile, choices, settings.UserChars}, lines, dataLines};
  Unattended observer;
  const ModuleTestResult result = RunModuleTest(setup, extras.Plan, observer);

  HeadlessSelfTest outcome;
  if (extras.Format == ReportFormat::Json) {
    const ReportIdentity identity{IsoNow(),
                                  kVersion,
                                  settings.Profile.DisplayType,
                                  settings.Profile.TxtResX,
                                  settings.Profile.TxtResY,
                                  {},
                                  {}};
    outcome.Report = ModuleReportJson(header, identity, result);
  } else {
    outcome.Report = ModuleReportText(header, result);
  }
  if (!result.SelfTest.ReadBack) {
    outcome.ExitCode = kSelfTestNoReadBack;
    outcome.NotTested = result.SelfTest.NoReadBackBecause;
  } else {
    outcome.ExitCode = result.ModuleOk() ? kSelfTestModuleOk : kSelfTestModuleFaulty;
  }
  return outcome;
}

int SelfTestCommand(const std::filesystem::path& settingsFile, PortAccess* port, LinkAccess* link,
                    const LinkSettings* linkSettings, Clock& clock, const SelfTestOptions& extras) {
  const LoadedSettings settings = LoadSettings(settingsFile);
  ReportHeader header;
  header.Program = std::string("lcdbench ") + kVersion;
  header.Date = Now();
  header.Profile = settings.Profile.DisplayType + " (" + std::to_string(settings.Profile.TxtResX) +
                   "x" + std::to_string(settings.Profile.TxtResY) + ")";

  std::unique_ptr<DisplayBus> bus;
  std::unique_ptr<NullPortIo> unreached;
  DisplayLink* target = nullptr;
  int dataLines = 8;
  const bool fellBack = port != nullptr && port->CanTryRealPort();
  if (link != nullptr) {
    target = &link->Link();
    dataLines = link->Link().Lines().EightBit() ? 8 : 4;
    header.Port = linkSettings != nullptr ? FormatLinkText(*linkSettings) : "";
  } else if (fellBack) {
    // Without a port the simulated module stands in for the window; a test
    // of it would tell a technician with nothing connected that the module
    // is fine. It is tested only when asked for (--port sim).
    unreached = std::make_unique<NullPortIo>(port->FallbackReason().value_or(AccessFailure{}));
    bus = std::make_unique<DisplayBus>(*unreached, clock);
    bus->Apply(settings.Port);
    target = bus.get();
    header.Port = "Druckerschnittstelle " + HexText(settings.Port.LptAddress, 3);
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
      RunHeadlessSelfTest(*target, clock, settings, header, dataLines, extras);
  // The port is free for others again.
  target->EndCommand();
  if (outcome.NotTested) {
    // The reason once, as the start would say it.
    const std::string headline = NoAccessHeadline(*outcome.NotTested);
    std::fprintf(stderr, "lcdbench: %s%s%s%s\n", headline.c_str(), headline.empty() ? "" : " ",
                 AccessFailureWords(*outcome.NotTested).c_str(),
                 fellBack ? " Die simulierte Anzeige wird nur mit --port sim geprüft." : "");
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
