// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkProblemText.h"

#include "bus/i2c/Pcf8574PinMap.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Words two sorts of problem: LinkErrorText gives a clause for a link text or option,
// LinkKeyProblemText a whole warning for one key of the settings file. The warning takes its
// reason from KeyReasonText, which passes a bad option on to LinkErrorText, so both routes share
// that wording. The functions only build strings and keep nothing between calls.
QString Quoted(const std::string& text) {
  return QStringLiteral("\"") + QString::fromStdString(text) + QStringLiteral("\"");
}

QString KnownMapNames() {
  QString names;
  for (const Pcf8574PinMap& known : KnownPcf8574PinMaps()) {
    // The comma goes before a name and only once the list has content, so there is none at either
    // end. The bytes are passed with their length, so the conversion does not depend on a
    // terminating zero.
    names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
             QString::fromUtf8(known.Name.data(), static_cast<qsizetype>(known.Name.size()));
  }
  return names;
}

QString KeyReasonText(const LinkKeyProblem& problem) {
  // These are bare clauses without a full stop, because LinkKeyProblemText sets them in brackets
  // inside its sentence.
  switch (problem.Why) {
    case LinkKeyReason::UnknownKind:
      return Text("erlaubt sind LPT, I2C und GPIO");
    case LinkKeyReason::NoDevice:
      return Text("kein Gerät genannt");
    case LinkKeyReason::NotAnExpanderAddress:
      return Text("keine Adresse eines PCF8574 (0x20-0x27) oder PCF8574A (0x38-0x3F)");
    case LinkKeyReason::NoChip:
      return Text("kein Chip genannt");
    case LinkKeyReason::Missing:
      return Text("fehlt");
    case LinkKeyReason::NotABoolean:
      return Text("kein Wahrheitswert (1 oder 0)");
    case LinkKeyReason::NotANumber:
      return Text("keine Zahl");
    // Option is read for this reason alone; the others leave it untouched.
    case LinkKeyReason::BadOption:
      break;
  }
  return LinkErrorText(problem.Option);
}

}  // namespace

QString LinkErrorText(const LinkError& error) {
  // The kinds that quote error.Text need it to hold the piece that did not fit; the remaining ones
  // ignore it.
  switch (error.What) {
    case LinkProblem::UnknownKind:
      return Text("unbekannte Verbindung ") + Quoted(error.Text);
    case LinkProblem::UnknownSimulation:
      return Text("unbekannte simulierte Verbindung ") + Quoted(error.Text) +
             Text("; möglich sind sim:i2c, sim:gpio4 und sim:gpio8");
    case LinkProblem::I2cNeedsBusAndAddress:
      return Text("i2c braucht Bus und Adresse, etwa i2c:/dev/i2c-1:0x27");
    case LinkProblem::NotAnExpanderAddress:
      return Text("die Adresse ") + Quoted(error.Text) +
             Text(" ist keine eines PCF8574 (0x20-0x27) oder PCF8574A (0x38-0x3F)");
    case LinkProblem::GpioNeedsChip:
      return Text(
          "gpio braucht einen Chip und die Leitungen, etwa "
          "gpio:gpiochip0:rs=25:e=24:d=23,17,18,22");
    case LinkProblem::UnknownPinMap:
      return Text("unbekannte Pin-Belegung ") + Quoted(error.Text) + Text("; bekannt sind: ") +
             KnownMapNames();
    case LinkProblem::ExpanderPinOutOfRange:
      return Text("e2 braucht einen Anschluss P0 bis P7 oder none, nicht ") + Quoted(error.Text);
    case LinkProblem::DataLineNotANumber:
      return Text("d braucht vier oder acht Leitungsnummern, nicht ") + Quoted(error.Text);
    case LinkProblem::DataLineCount:
      return Text("d braucht vier (D4-D7) oder acht (D0-D7) Leitungsnummern, nicht ") +
             Quoted(error.Text);
    case LinkProblem::UnknownOption:
      return Text("unbekannte oder ungültige Angabe ") + Quoted(error.Text);
    case LinkProblem::ParallelPortHasNoOptions:
      return Text("die Druckerschnittstelle hat hier keine Angaben");
    case LinkProblem::SecondEnableNotFree:
      return Text("das zweite E braucht einen Anschluss, den die Pin-Belegung frei lässt");
    case LinkProblem::GpioLineTwice:
      return Text("jede GPIO-Leitung darf nur einmal vorkommen");
    case LinkProblem::LineNotANumber:
      // The call to arg binds to the literal before the strings are joined, so a "%1" typed by the
      // user stays as typed.
      return Quoted(error.Text) + Text(" ist keine Leitungsnummer (0 bis %1)").arg(kMaxGpioLine);
  }
  return {};
}

QString LinkKeyProblemText(const LinkKeyProblem& problem) {
  // An empty value drops the quotation: a missing key reads "(fehlt)", while "x" as a bad number
  // reads "(„x“: keine Zahl)".
  const QString value = problem.Value.empty()
                            ? QString()
                            : Text("„") + QString::fromStdString(problem.Value) + Text("“: ");
  // The last sentence only announces the parallel port; the code that reads the keys has to make
  // it true.
  return Text("Der Schlüssel ") + QString::fromStdString(problem.Key) +
         Text(" in [COMMON] der Einstellungsdatei ist ungültig (") + value +
         KeyReasonText(problem) +
         Text("). Das Testprogramm verwendet deshalb die Druckerschnittstelle.");
}

}  // namespace lcdbench
