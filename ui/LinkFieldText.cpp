// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkFieldText.h"

#include <QStringList>

#include "bus/LinkSettings.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Turns one LinkFieldProblem into a German sentence. LinkFieldProblemText puts the field's label
// in front, WhatIsWrong chooses the clause by the kind of problem, and small helpers supply the
// allowed values, so that several kinds quote the same ranges. Nothing here checks input or keeps
// state: the problem value has to carry the members that its kind reads.
QString Quoted(const std::string& text) {
  return Text("„") + QString::fromStdString(text) + Text("“");
}

QString ExpanderAddresses() {
  return Text("erlaubt sind 0x20 bis 0x27 (PCF8574) und 0x38 bis 0x3F (PCF8574A)");
}

QString LineNumbers() {
  return Text("erlaubt sind 0 bis %1").arg(kMaxGpioLine);
}

// What may stand in a line field, with what an empty optional one means.
QString AllowedLines(LinkField field) {
  switch (field) {
    case LinkField::SecondEnableLine:
      return LineNumbers() + Text(", oder leer, wenn es nur einen Controller gibt");
    case LinkField::ReadWrite:
      return LineNumbers() + Text(", oder leer, wenn R/W fest auf Schreiben liegt");
    default:
      break;
  }
  return LineNumbers();
}

QString AllowedDataLines() {
  return Text(
             "erlaubt sind vier (D4-D7) oder acht (D0-D7) Leitungsnummern von 0 bis %1, durch "
             "Kommas getrennt")
      .arg(kMaxGpioLine);
}

QString Pin(int pin) {
  return Text("P%1").arg(pin);
}

QString WhatIsWrong(const LinkFieldProblem& problem) {
  using Kind = LinkFieldProblem::Kind;
  switch (problem.What) {
    case Kind::Missing:
      // Four fields have a request of their own; the single line fields break out and share the
      // sentence after this switch.
      switch (problem.Field) {
        case LinkField::Bus:
          return Text(
              "Bitte den I²C-Bus angeben, z. B. /dev/i2c-1 - „Suchen“ listet die vorhandenen");
        case LinkField::Address:
          return Text("Bitte die Adresse des Bausteins angeben - ") + ExpanderAddresses();
        case LinkField::Chip:
          return Text(
              "Bitte den GPIO-Chip angeben - erlaubt sind sein Name, sein Pfad oder seine "
              "Nummer, z. B. gpiochip0");
        case LinkField::DataLines:
          return Text("Bitte die Leitungsnummern angeben - ") + AllowedDataLines();
        default:
          break;
      }
      return Text("Bitte eine Leitungsnummer angeben - ") + AllowedLines(problem.Field);
    // The address ranges are appended whatever Field says, so this kind fits the address field
    // only.
    case Kind::NotANumber:
      return Quoted(problem.Typed) + Text(" ist keine Zahl - ") + ExpanderAddresses();
    case Kind::NotAnExpanderAddress:
      return Quoted(problem.Typed) + Text(" ist keine Adresse eines PCF8574 - ") +
             ExpanderAddresses();
    case Kind::ChipName:
      return Quoted(problem.Typed) +
             Text(
                 " enthält einen Doppelpunkt - erlaubt sind Name, Pfad oder Nummer des Chips, "
                 "z. B. gpiochip0");
    case Kind::NotALine:
      // A bad entry among the data lines gets just the number range, because the entry is wrong
      // and not the count; the other fields also hear whether they may stay empty.
      return Quoted(problem.Typed) + Text(" ist keine Leitungsnummer - ") +
             (problem.Field == LinkField::DataLines ? LineNumbers() : AllowedLines(problem.Field));
    case Kind::NotLines:
      return Quoted(problem.Typed) + Text(" sind keine Leitungsnummern - ") + AllowedDataLines();
    case Kind::DataLineCount:
      // Line holds a count here, not a line number: 1 gives "ist eine Leitung", 5 gives "sind 5
      // Leitungen".
      return Quoted(problem.Typed) +
             (problem.Line == 1 ? Text(" ist eine Leitung")
                                : Text(" sind %1 Leitungen").arg(problem.Line)) +
             Text(" - ") + AllowedDataLines();
    case Kind::LineTwice:
      // If TakenBy equals Field, the number is repeated within that field. Otherwise the other
      // field is named by its label: 25 already used for RS gives "Leitung 25 ist schon RS".
      return (problem.TakenBy == problem.Field
                  ? Text("Leitung %1 steht zweimal darin").arg(problem.Line)
                  : Text("Leitung %1 ist schon %2")
                        .arg(problem.Line)
                        .arg(LinkFieldName(problem.TakenBy))) +
             Text(" - jede Leitung darf nur einmal vorkommen");
    case Kind::PinNotFree: {
      // Starting with "keines" keeps the sentence whole when FreePins is empty; free pins 1 and 3
      // give "„keines“ und P1 und P3".
      QStringList allowed{Text("„keines“")};
      for (int pin : problem.FreePins) {
        allowed << Pin(pin);
      }
      return Pin(problem.Line) + Text(" trägt schon ein Signal der Pin-Belegung - erlaubt sind ") +
             allowed.join(Text(" und "));
    }
  }
  // Each listed kind returns above, so this is left for a value outside them.
  return {};
}

}  // namespace

QString LinkFieldName(LinkField field) {
  switch (field) {
    case LinkField::Bus:
      return Text("Bus");
    case LinkField::Address:
      return Text("Adresse");
    case LinkField::SecondEnable:
      return Text("Zweites E");
    case LinkField::Chip:
      return Text("Chip");
    case LinkField::Rs:
      return Text("RS");
    case LinkField::Enable:
      return Text("E (Controller 1)");
    case LinkField::SecondEnableLine:
      return Text("E (Controller 2)");
    case LinkField::ReadWrite:
      return Text("R/W");
    case LinkField::DataLines:
      break;
  }
  return Text("Datenleitungen");
}

QString LinkFieldProblemText(const LinkFieldProblem& problem) {
  // The full stop is added here once, so no clause in WhatIsWrong may end with its own.
  return LinkFieldName(problem.Field) + Text(": ") + WhatIsWrong(problem) + u'.';
}

}  // namespace lcdbench
