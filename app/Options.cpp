#include "app/Options.h"

#include <QCommandLineParser>

namespace lcdbench {
namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

OptionsOutcome ParseOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text("Testprogramm für Industriestandard-Text-LC-Displays (HD44780) an der "
           "Druckerschnittstelle."));
  const QCommandLineOption port(
      QStringLiteral("port"),
      Text("Portzugriff: auto (ppdev, wenn eine Schnittstelle belegt werden kann, sonst die "
           "simulierte Anzeige), ppdev, direct (ioperm/iopl, braucht root) oder sim."),
      QStringLiteral("art"), QStringLiteral("auto"));
  const QCommandLineOption trace(QStringLiteral("trace"),
                                 Text("Schreibt jeden Portzugriff in <datei>."),
                                 QStringLiteral("datei"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                Text("Zeigt diese Hilfe."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   Text("Zeigt die Versionsnummer."));
  parser.addOptions({port, trace, help, version});

  OptionsOutcome outcome;
  const QString program = QStringLiteral("lcdbench");
  if (!parser.parse(arguments)) {
    outcome.ExitCode = kExitUsage;
    outcome.Error =
        program + QStringLiteral(": ") + parser.errorText() + Text("\nHilfe: lcdbench --help\n");
    return outcome;
  }
  if (parser.isSet(help)) {
    outcome.Output = parser.helpText();
    return outcome;
  }
  if (parser.isSet(version)) {
    outcome.Output = program + QStringLiteral(" ") + QStringLiteral(LCDBENCH_VERSION) + u'\n';
    return outcome;
  }
  if (!parser.positionalArguments().isEmpty()) {
    outcome.ExitCode = kExitUsage;
    outcome.Error = program + Text(": unerwartetes Argument \"") +
                    parser.positionalArguments().first() + Text("\"\nHilfe: lcdbench --help\n");
    return outcome;
  }

  Options options;
  const QString portName = parser.value(port);
  const std::optional<PortChoice> choice = ParsePortChoice(portName.toStdString());
  if (!choice) {
    outcome.ExitCode = kExitUsage;
    outcome.Error = program + Text(": ungültiger Wert \"") + portName +
                    Text("\" für --port; erlaubt sind: ") + QString::fromUtf8(PortChoiceNames()) +
                    u'\n';
    return outcome;
  }
  options.Port = *choice;
  if (parser.isSet(trace)) {
    const QString file = parser.value(trace);
    if (file.isEmpty()) {
      outcome.ExitCode = kExitUsage;
      outcome.Error = program + Text(": --trace braucht einen Dateinamen\n");
      return outcome;
    }
    options.TraceFile = std::filesystem::path(file.toStdString());
  }
  outcome.Run = options;
  return outcome;
}

}  // namespace lcdbench
