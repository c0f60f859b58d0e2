// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusText.h"

#include <QLocale>
#include <chrono>

#include "bus/HexText.h"
#include "bus/ParallelPortWiring.h"
#include "bus/ReadyWait.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Builds the German text and tool tip for the port and for the last command from plain state
// structs, touching no hardware or widget. PortStatus and CommandStatus each fill a StatusMessage
// step by step and return early where the remaining facts do not apply; the small helpers format
// addresses, counts, durations and limits for them.
QString Hex(unsigned value) {
  return QString::fromStdString(HexText(value, 3));
}

// Only exactly 1 takes the singular: 0 gives "0 Bytes".
QString Count(int n, const char* one, const char* many) {
  return QString::number(n) + u' ' + Text(n == 1 ? one : many);
}

// The controllers as the user counts them and as the settings file numbers
// them.
QString ControllerName(int index) {
  return Text("Controller %1 (CharCtrl %2)").arg(index + 1).arg(index);
}

}  // namespace

// The unit and decimals are chosen by the value after rounding, so the limits lie half a last
// digit below 100 and 1000. 99.96 ms becomes "100 ms" rather than "100,0 ms", and 999.6 ms becomes
// "1,0 s" rather than "1000 ms".
QString DurationText(Clock::Duration duration) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const double ms = std::chrono::duration<double, std::milli>(duration).count();
  if (ms < 99.95) {
    return german.toString(ms, 'f', 1) + Text(" ms");
  }
  if (ms < 999.5) {
    return german.toString(ms, 'f', 0) + Text(" ms");
  }
  const double s = ms / 1000.0;
  return german.toString(s, 'f', s < 99.95 ? 1 : 0) + Text(" s");
}

QString WaitLimitText(std::chrono::milliseconds limit) {
  // Only whole seconds are shortened: 5000 ms gives "5 s", but 1500 ms stays "1500 ms".
  if (limit.count() % 1000 == 0) {
    return Text("%1 s").arg(limit.count() / 1000);
  }
  return Text("%1 ms").arg(limit.count());
}

StatusMessage PortStatus(const PortState& port) {
  StatusMessage message;
  // The first arg() fills both places marked %1, since the base address is also the data register.
  QString registers =
      Text("Basisadresse %1: Daten %1, Steuerung %2, erweiterte Steuerung %3")
          .arg(Hex(port.LptAddress))
          .arg(Hex(lpt::RegisterAddress(port.LptAddress, lpt::kControlOffset)))
          .arg(Hex(lpt::RegisterAddress(port.LptAddress, lpt::kExtendedControlOffset)));
  // Tested before the kind of link, so a port that did not start warns for either kind.
  if (!port.Started) {
    if (port.OtherLink) {
      // Replaces the register list, as another link has no port address to show.
      registers = Text("Die Leitungen des Moduls sind nicht erreichbar.");
    }
    message.Text = Text("Kein Portzugriff - nichts gelangt zum Display");
    message.Warning = true;
    message.Details = Text("Kein Portzugriff");
    if (!port.FailureReason.empty()) {
      message.Details += Text(": ") + QString::fromStdString(port.FailureReason);
    }
    message.Details +=
        u'\n' + registers + Text("\nDie Befehle laufen ab, aber kein Byte erreicht das Display.");
    return message;
  }
  const QString described =
      port.Described.empty() ? Text("Portzugriff") : QString::fromStdString(port.Described);
  if (port.OtherLink) {
    message.Text = described;
    message.Details = Text("Verbindung: ") + described;
    return message;
  }
  message.Text = described + Text(" (") + Hex(port.LptAddress) + u')';
  if (port.LptBidir) {
    message.Text += Text(", bidirektional");
  }
  message.Details =
      Text("Portzugriff: ") + described + u'\n' + registers + u'\n' +
      (port.LptBidir
           ? Text("Bidirektional: vor jedem Byte wird das Busy-Flag gelesen (höchstens %1, bei "
                  "einem Controller, der zuvor nicht antwortete, %2).")
                 .arg(WaitLimitText(kReadyWaitLimit), WaitLimitText(kKnownSilentWaitLimit))
           : Text("Nicht bidirektional: vor jedem Byte %1 ms Wartezeit.").arg(kFixedReadyWaitMs));
  return message;
}

// The text begins as what was done, the byte count and the time; the controllers' answer is put
// before it only when the busy flag was read.
StatusMessage CommandStatus(const CommandOutcome& outcome) {
  StatusMessage message;
  const int bytes = outcome.Sent.Bytes();
  message.Text = outcome.Done + Text(": ") + Count(bytes, "Byte", "Bytes") + Text(" in ") +
                 DurationText(outcome.Took);
  message.Details = outcome.Done + u'\n' + Count(outcome.Sent.Instructions, "Befehl", "Befehle") +
                    Text(" und ") + Count(outcome.Sent.DataBytes, "Datenbyte", "Datenbytes");
  if (outcome.Sent.InterfaceReset) {
    message.Details += Text(", vorher der Schnittstellen-Reset (Function Set dreimal)");
  }
  message.Details += Text("\nDauer: ") + DurationText(outcome.Took);
  // Without reading back, Silent says nothing about the controllers, so it is not looked at and
  // Warning stays false.
  if (!outcome.ReadBack) {
    message.Details += Text(
        "\nOhne Rücklesen (nicht bidirektional): ob die Controller antworten, ist nicht "
        "bekannt.");
    return message;
  }
  const bool one = outcome.Controllers < 2;
  const bool first = (outcome.Silent & 0b01) != 0;
  // A module with one controller has no second to answer or not.
  const bool second = !one && (outcome.Silent & 0b10) != 0;
  // With Controllers at 1 and Silent at 0b10, both flags are false: no warning, and the text says
  // that the controller answers.
  message.Warning = first || second;
  // The answer first: the line is cut at the window's width, and what was
  // sent matters less than who did not answer.
  QString answer;
  if (one) {
    answer = first ? Text("Der Controller antwortet nicht") : Text("Der Controller antwortet");
  } else if (first && second) {
    answer = Text("Kein Controller antwortet");
  } else if (first || second) {
    answer = Text("Controller %1 antwortet nicht").arg(first ? 1 : 2);
  } else {
    answer = Text("Beide Controller antworten");
  }
  message.Text = answer + Text(" - ") + message.Text;
  // With one controller the loop ends after index 0, so a set second bit stays out of the tool tip
  // too.
  for (int index = 0; index < (one ? 1 : 2); ++index) {
    const bool silent = (outcome.Silent & (1 << index)) != 0;
    message.Details +=
        u'\n' + ControllerName(index) +
        (silent ? Text(": Busy-Flag nach %1 noch gesetzt, antwortet nicht")
                      .arg(WaitLimitText(outcome.WaitedFor[static_cast<std::size_t>(index)]))
                : Text(": antwortet"));
  }
  return message;
}

}  // namespace lcdbench
