// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include "app/ArgumentText.h"
#include "app/OptionProblem.h"
#include "bus/LinkText.h"
#include "bus/gpio/GpioSystem.h"
#include "settings/SettingsLocation.h"
#include "ui/LinkProblemText.h"
#include "ui/SettingsFileText.h"
#include "ui/Utf8Text.h"
#include "version/Version.h"

namespace lcdbench {
namespace {

// Turns the command line into either options to run with or an exit code with the text to print.
// The parser first splits the arguments against the registered options; help and version then end
// the matter early, and after that each value is checked and converted in turn. The first problem
// found becomes a usage error, so one message is reported at a time. The functions before
// ParseOptions supply the German texts it prints.
QString SimFaultProblem(SimFaultError::Problem problem) {
  using Problem = SimFaultError::Problem;
  switch (problem) {
    case Problem::EmptyList:
      return Text("die Fehlerliste ist leer");
    case Problem::EmptyEntry:
      return Text("leerer Eintrag in der Fehlerliste");
    case Problem::NoEquals:
      return Text("\"=\" fehlt");
    case Problem::BadLineValue:
      return Text("erlaubt sind 0, 1 oder d0 ... d7");
    case Problem::SameLine:
      return Text("eine Leitung kann nicht mit sich selbst verbunden sein");
    case Problem::StuckBothWays:
      return Text("eine Leitung kann nicht zugleich auf 0 und auf 1 hängen");
    case Problem::OnlyNone:
      return Text("erlaubt ist nur none");
    case Problem::ClockUnit:
      return Text("den Takt in khz angeben, z. B. clock=150khz");
    case Problem::ClockRange:
      // The limits come from the constants, so the message follows when they change.
      return QStringLiteral("der Takt muss zwischen %1 und %2 khz liegen")
          .arg(kMinSimClockKhz)
          .arg(kMaxSimClockKhz);
    case Problem::FlakyRate:
      return Text("die Ausfallrate ist eine Wahrscheinlichkeit über 0 bis 1, z. B. flaky=1e-4");
    case Problem::SeedValue:
      return Text("der Startwert ist eine ganze Zahl ab 0, z. B. seed=7");
    case Problem::UnknownName:
      return Text("unbekannter Fehler; erlaubt sind d0 ... d7, e1, e2, rw, clock, flaky und seed");
  }
  // The switch has no default, so a compiler can warn about an enumerator without a text; this
  // line serves a value outside the list.
  return {};
}

}  // namespace

// The first piece leaves a parenthesis open after the GPIO syntax. The optional note on libgpiod
// lands inside it, and the last piece begins with the closing one, so the three must be edited
// together.
QString PortOptionHelp(bool gpioBuilt) {
  return Text(
             "Portzugriff: auto (ppdev, wenn eine Schnittstelle belegt werden kann, sonst die "
             "simulierte Anzeige; die Vorgabe), ppdev, direct (ioperm/iopl, braucht root) oder "
             "sim (nur die simulierte Anzeige). Andere Verbindungen:\n"
             // The help wraps only at spaces and cuts a longer word where the
             // line ends: the syntax is broken between its parts by hand.
             "i2c:BUS:ADRESSE[:map=NAME][:e2=PIN|none]\n"
             "[:backlight=on|off][:polarity=high|low]\n"
             "[:readback=on|off] (PCF8574-Modul, z. B. i2c:/dev/i2c-1:0x27; Belegungen "
             "standard, e4-rs6, rs4-e6),\ngpio:CHIP:rs=N:e=N[:e2=N][:rw=N]:d=N,N,N,N\n"
             "[,N,N,N,N][:readback=on|off] (GPIO-Leitungen, 4 oder 8 Datenleitungen") +
         (gpioBuilt ? QString()
                    : Text("; fehlt in diesem Programm, das ohne libgpiod 1.x gebaut ist")) +
         Text(
             "), sim:i2c, sim:gpio4 und sim:gpio8 (die simulierte Anzeige hinter dieser "
             "Verbindung).");
}

QString VersionText() {
  // Relies on the release date beginning with a four-digit year.
  const QString year = QString::fromUtf8(kReleaseDate).left(4);
  return QStringLiteral("lcdbench ") + QString::fromUtf8(kVersion) + u'\n' +
         Text(
             "Copyright (C) %1 die Entwickler von lcdbench\n"
             "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
             "Dies ist freie Software: Sie dürfen sie verändern und weitergeben.\n"
             "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n")
             .arg(year);
}

// The order of the steps decides what the user sees: a line the parser refuses is an error even
// with --help, while --help wins over --version, over stray arguments and over a bad value such as
// --port=foo.
OptionsOutcome ParseOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text("Testprogramm für Industriestandard-Text-LC-Displays (HD44780) an der "
           "Druckerschnittstelle."));
  // The system is made just to see whether it is nullptr and is destroyed at once. The default
  // "auto" is what value() returns when --port is absent, so the port name below needs no special
  // case.
  const QCommandLineOption port(QStringLiteral("port"),
                                PortOptionHelp(MakeLibgpiodSystem() != nullptr),
                                QStringLiteral("art"), QStringLiteral("auto"));
  const QCommandLineOption trace(
      QStringLiteral("trace"),
      Text("Schreibt jeden Zugriff auf das Display in <datei>: Druckerschnittstelle, I2C oder "
           "GPIO."),
      QStringLiteral("datei"));
  const QCommandLineOption vcd(
      QStringLiteral("vcd"),
      Text("Schreibt die Leitungen des Displays (RS, R/W, E1, E2, D0-D7) als Value Change "
           "Dump in <datei>, für GTKWave, PulseView und sigrok-cli; auf jeder Verbindung."),
      QStringLiteral("datei"));
  const QCommandLineOption simFault(
      QStringLiteral("sim-fault"),
      Text("Fehler der simulierten Anzeige, durch Kommas getrennt: d<N>=0 oder d<N>=1 "
           "(Datenleitung N, 0-7, hängt auf 0 bzw. 1), d<N>=d<M> (zwei Datenleitungen "
           "verbunden), e1=none, e2=none (Enable von Controller 1 bzw. 2 nicht angeschlossen), "
           "rw=none (R/W nicht angeschlossen, das Modul schreibt immer), clock=<kHz>khz "
           "(Oszillatortakt, z. B. clock=150khz), flaky=<Rate> (Wackelkontakt: jeder "
           "Enable-Impuls geht mit dieser Wahrscheinlichkeit verloren, z. B. flaky=1e-4), "
           "seed=<n> (Startwert dafür, macht den Lauf wiederholbar)."),
      QStringLiteral("liste"));
  const QCommandLineOption settings(
      QStringLiteral("settings"),
      Text("Liest und speichert die Einstellungen in <datei> statt in der üblichen Datei."),
      QStringLiteral("datei"));
  const QCommandLineOption selfTest(
      QStringLiteral("selftest"),
      Text("Prüft das Display ohne Fenster (liest es zurück, braucht an der "
           "Druckerschnittstelle „Bidirektional“, an den anderen Verbindungen R/W und "
           "readback=on), "
           "schreibt den Bericht auf die Standardausgabe und endet mit 0, wenn das Modul in "
           "Ordnung ist, 1, wenn nicht, 3, wenn die Schnittstelle nicht zurücklesen kann, 4, "
           "wenn ein Signal (Strg+C, kill) den Test abbricht."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                Text("Zeigt diese Hilfe."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   Text("Zeigt die Versionsnummer."));
  // Kept until the end, because ReadSelfTestOptions needs these same option objects to look up
  // their values.
  const SelfTestOptionSet station = MakeSelfTestOptions();
  // Must hold every option the parser gets, including the Qt ones appended below.
  // FirstOptionProblem searches this list, and would blame a valid option missing from it whenever
  // something else makes the parse fail.
  QList<QCommandLineOption> known = {port, trace, vcd, settings, simFault, selfTest};
  known.append(station.All());
  known.append({help, version});
  parser.addOptions(known);
  // The options are read before the application object exists, so that
  // --help and a bad value need no display; Qt's own options are let
  // through for it, hidden from the help.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // These take a value, so the parser has to swallow the next argument: after "-platform
  // offscreen", a plain flag would leave "offscreen" as a positional argument, which is refused
  // further down.
  for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                           "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                           "session", "display", "geometry", "style", "stylesheet"}) {
    QCommandLineOption qtOption(QString::fromUtf8(name), QString(), QStringLiteral("value"));
    qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qtOption);
    known.append(qtOption);
  }
  // Without a value name these are flags and leave the argument after them alone.
  for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
    QCommandLineOption qtOption(QString::fromUtf8(name));
    qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qtOption);
    known.append(qtOption);
  }

  OptionsOutcome outcome;
  const QString program = QStringLiteral("lcdbench");
  // Every bad command line: the reason, then the same hint.
  const auto usageError = [&outcome, &program](const QString& reason) {
    // Run stays empty, which is how the caller tells an exit from options to run with.
    outcome.ExitCode = kExitUsage;
    outcome.Error = program + QStringLiteral(": ") + reason + Text("\nHilfe: lcdbench --help\n");
    return outcome;
  };
  // Unlike process(), parse() reports failure by its result instead of printing and exiting, so
  // the message and exit code stay in our hands.
  if (!parser.parse(arguments)) {
    // Qt's own reasons are English; they stand only for a case not foreseen.
    QString reason = FirstOptionProblem(arguments, known);
    if (reason.isEmpty()) {
      reason = parser.errorText();
    }
    return usageError(reason);
  }
  if (parser.isSet(help)) {
    // Qt's headings are English and its usage line names whatever binary
    // runs (or none before the application object): say both our way.
    QStringList lines = parser.helpText().split(u'\n');
    if (!lines.isEmpty()) {
      lines[0] = Text("Aufruf: lcdbench [Optionen]");
    }
    // Each line is a string of its own, so the anchors match just a line that is exactly the
    // heading and leave the descriptions alone.
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^Options:$")),
                           QStringLiteral("Optionen:"));
    // Which file is in use depends on where the program lives and who runs it.
    std::optional<std::filesystem::path> chosen;
    // An empty --settings counts as not given here, so help still appears; a normal run refuses it
    // below.
    if (!parser.value(settings).isEmpty()) {
      chosen = std::filesystem::path(parser.value(settings).toStdString());
    }
    const SettingsChoice choice = ChooseSettingsFile(SystemSettingsPlaces(), chosen);
    outcome.Output = lines.join(u'\n') + u'\n' + SettingsFileLine(choice.File) + u'\n';
    return outcome;
  }
  if (parser.isSet(version)) {
    outcome.Output = VersionText();
    return outcome;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return usageError(Text("unerwartetes Argument \"") + parser.positionalArguments().first() +
                      Text("\""));
  }

  Options options;
  const QString portName = parser.value(port);
  // None of the plain port names has a colon, so the colon alone decides: "sim" goes to
  // ParsePortOption, "sim:i2c" to ParseLinkText, and a mistyped link gets the link parser's more
  // exact reason.
  if (portName.contains(u':')) {
    const LinkParse link = ParseLinkText(portName.toStdString());
    if (!link.Settings) {
      return usageError(Text("ungültiger Wert \"") + portName + Text("\" für --port: ") +
                        LinkErrorText(link.Error));
    }
    options.Link = link.Settings;
  }
  // With a link, Auto merely fills the field so that the check below passes; ParsePortOption would
  // refuse a text like "sim:i2c".
  const std::optional<PortOption> choice = options.Link
                                               ? std::optional<PortOption>(PortOption::Auto)
                                               : ParsePortOption(portName.toStdString());
  if (!choice) {
    return usageError(Text("ungültiger Wert \"") + portName +
                      Text("\" für --port; erlaubt sind: ") + QString::fromUtf8(PortOptionNames()) +
                      Text(" oder eine Verbindung: i2c:BUS:ADRESSE, gpio:CHIP:..., sim:i2c, "
                           "sim:gpio4, sim:gpio8"));
  }
  options.Port = *choice;
  // Not derivable from the value: a typed "--port auto" and the default read the same, yet the
  // typed one keeps ChooseLink from taking the link in the settings file.
  options.PortGiven = parser.isSet(port);
  if (parser.isSet(trace)) {
    const QString file = parser.value(trace);
    // The parser accepts "--trace=" and an empty quoted argument as a value, so emptiness has to
    // be caught here.
    if (file.isEmpty()) {
      return usageError(Text("--trace braucht einen Dateinamen"));
    }
    // The bytes as given: a name need not be valid UTF-8.
    options.TraceFile = std::filesystem::path(EncodeArgument(file));
  }
  if (parser.isSet(vcd)) {
    const QString file = parser.value(vcd);
    if (file.isEmpty()) {
      return usageError(Text("--vcd braucht einen Dateinamen"));
    }
    options.VcdFile = std::filesystem::path(EncodeArgument(file));
  }
  if (parser.isSet(simFault)) {
    SimFaultError error;
    const std::optional<SimFaults> faults =
        ParseSimFaults(parser.value(simFault).toStdString(), error);
    if (!faults) {
      // Without an entry to blame, the quotes are dropped too, so the message does not show an
      // empty pair.
      const QString entry = error.Entry.empty()
                                ? QString()
                                : Text(" \"") + QString::fromStdString(error.Entry) + Text("\"");
      return usageError(Text("ungültige Fehlerliste für --sim-fault") + entry +
                        QStringLiteral(": ") + SimFaultProblem(error.What));
    }
    options.SimFault = *faults;
  }
  if (parser.isSet(settings)) {
    const QString file = parser.value(settings);
    if (file.isEmpty()) {
      return usageError(Text("--settings braucht einen Dateinamen"));
    }
    // The bytes as given, as for the trace.
    options.SettingsFile = std::filesystem::path(EncodeArgument(file));
  }
  options.SelfTest = parser.isSet(selfTest);
  // Called even without --selftest, with the flag passed along. A non-empty result is the reason
  // for a usage error; otherwise options.Station has been handed over for filling, which must come
  // before the copy below.
  if (const QString wrong = ReadSelfTestOptions(parser, station, options.SelfTest, options.Station);
      !wrong.isEmpty()) {
    return usageError(wrong);
  }
  // The one place where Run is set, reached after every check has passed; ExitCode keeps its 0.
  outcome.Run = options;
  return outcome;
}

}  // namespace lcdbench
