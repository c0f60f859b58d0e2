// SPDX-License-Identifier: GPL-3.0-or-later
// lcdbench: start-up and shutdown in their order. Port access starts before
// any window and stops after the last one is gone.
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "app/ArgumentText.h"
#include "app/LinkChoice.h"
#include "app/Options.h"
#include "app/SelfTestCommand.h"
#include "app/SettingsStart.h"
#include "app/TerminationSignals.h"
#include "app/TraceFiles.h"
#include "bus/Clock.h"
#include "link/LinkInUse.h"
#include "ui/CharDefForm.h"
#include "ui/MainWindow.h"
#include "ui/PortDialog.h"
#include "ui/QtTranslations.h"
#include "ui/SettingsPreparationText.h"
#include "ui/Utf8Text.h"
#include "ui/WaitCursorClock.h"
#include "version/Version.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  if (!text.isEmpty()) {
    std::fputs(text.toLocal8Bit().constData(), stream);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lcdbench;
  // Before any file is written: the settings and the trace.
  IgnoreFileSizeSignal();
  IgnoreBrokenPipeSignal();

  // The command line first: --help, --version and bad values need no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.append(DecodeArgument(argv[i]));
  }
  const OptionsOutcome options = ParseOptions(arguments);
  Print(stdout, options.Output);
  Print(stderr, options.Error);
  if (!options.Run) {
    return options.ExitCode;
  }

  // The settings file: beside the program, per user, or as --settings says.
  const SettingsStart settings = StartSettings(*options.Run, SystemSettingsPlaces());
  if (!settings.Error.isEmpty()) {
    Print(stderr, settings.Error);
    return kExitUsage;
  }
  const std::filesystem::path& settingsFile = settings.File;

  // 1. The trace files, then the link, at the port address the settings name.
  SteadyClock steady;
  // The links busy-wait on it: a long command in the window shows the wait
  // cursor; without a window it only passes the time on.
  WaitCursorClock clock(steady);
  TraceFiles traces = OpenTraceFiles(*options.Run, clock);
  if (!traces.Error.isEmpty()) {
    Print(stderr, traces.Error);
    return 1;
  }
  const LinkChoice linkChoice = ChooseLink(*options.Run, settingsFile);
  auto link = std::make_unique<LinkInUse>(StartOf(*options.Run, linkChoice, settingsFile),
                                          LinkSystems::System(), clock, std::move(traces.Text),
                                          std::move(traces.Vcd));
  if (options.Run->SimFault.Any() && !link->SetSimFaults(options.Run->SimFault)) {
    std::fputs("lcdbench: --sim-fault gilt nur für die simulierte Anzeige (--port sim)\n", stderr);
  }

  // Incoming inspection: no window, no display server.
  if (options.Run->SelfTest) {
    if (settings.Preparation) {
      Print(stderr, QStringLiteral("lcdbench: ") + SettingsPreparationText(*settings.Preparation) +
                        QString::fromUtf8("; der Selbsttest nimmt die Vorgaben.\n"));
    }
    return SelfTestCommand(settingsFile, *link, clock, options.Run->Station);
  }

  // 2. The application. Its title is the message boxes' title and the name
  // of the desktop entry; it is not made the display name, because Qt would
  // append that to every window caption.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("lcdbench"));
  QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
  QApplication::setDesktopFileName(QStringLiteral("lcdbench"));
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("lcdbench")));
  QTranslator qtTranslations;
  InstallQtTranslations(qtTranslations);

  int result = 0;
  {
    // 3. The main window (FormCreate), then the two dialogs, hidden and reused.
    TForm1 form(settingsFile, *link, clock);
    if (!linkChoice.Problem.isEmpty()) {
      form.AddStartWarning(linkChoice.Problem);
    }
    form.SetSettingsPreparation(settings.Choice, settings.Preparation);
    auto* charDefForm = new TCharDefForm(&form);
    auto* portDialog = new TForm3(&form);
    form.SetDialogs(charDefForm, portDialog);
    // A kill, a closed terminal or Ctrl+C close the window as the user would.
    const TerminationSignals closeOnSignal([&form](int) { form.CloseUnattended(); });

    // 4. FormShow: the calibration, then the port warning.
    form.show();
    // 5. The event loop, until the main window has closed (FormClose).
    result = QApplication::exec();
    if (result == 0 && form.SettingsLost()) {
      result = kExitSettingsLost;
    }
  }  // FormDestroy; the dialogs go with the window.

  // 6. Port access stops: the device is released, the trace written out.
  link.reset();
  return result;
}
