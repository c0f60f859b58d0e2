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
#include "display/DisplayOperations.h"
#include "selftest/SelfTestRun.h"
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
                                     int dataLines, bool readWrite) {
  const DisplayChoices choices;
  const std::vector<std::string> lines(settings.Profile.Texts.begin(),
                                       settings.Profile.Texts.end());
  const SelfTestSetup setup{link,  clock,     {link, settings.Profile, choices, settings.UserChars},
                            lines, dataLines, readWrite};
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

int SelfTestCommand(const std::filesystem::path& settingsFile, PortAccess* port, LinkAccess* link,
                    const LinkSettings* linkSettings, Clock& clock) {
  const LoadedSettings settings = LoadSettings(settingsFile);
  ReportHeader header;
  header.Program = std::string("lcdbench ") + kVersion;
  header.Date = Now();
  header.Profile = settings.Profile.DisplayType + " (" + std::to_string(settings.Profile.TxtResX) +
                   "x" + std::to_string(settings.Profile.TxtResY) + ")";

  std::unique_ptr<DisplayBus> bus;
  DisplayLink* target = nullptr;
  int dataLines = 8;
  bool readWrite = true;
  if (link != nullptr) {
    // Without this the report would blame the missing read-back alone.
    if (!link->Warning().isEmpty()) {
      std::fprintf(stderr, "lcdbench: %s\n", link->Warning().toLocal8Bit().constData());
    }
    target = &link->Link();
    dataLines = link->Link().Lines().EightBit() ? 8 : 4;
    readWrite = link->Link().Lines().HasReadWrite();
    header.Port = linkSettings != nullptr ? FormatLinkText(*linkSettings) : "";
    if (linkSettings != nullptr) {
      header.Pins = SignalPinsOf(*linkSettings);
    }
  } else {
    bus = std::make_unique<DisplayBus>(port->Port(), clock);
    bus->Apply(settings.Port);
    // The restore's waits need the calibrated delay.
    bus->CalibrateDelay();
    target = bus.get();
    header.Port = PortText(*port, settings.Port.LptAddress);
    header.Pins = SignalPinsOf(LinkSettings{});
  }
  header.Mode = target->CanReadBack() ? "bidirektional" : "nur schreiben";

  const HeadlessSelfTest outcome =
      RunHeadlessSelfTest(*target, clock, settings, header, dataLines, readWrite);
  std::fputs(outcome.Report.c_str(), stdout);
  return outcome.ExitCode;
}

}  // namespace lcdbench
