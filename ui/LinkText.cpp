// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkText.h"

#include "bus/HexText.h"
#include "bus/ReadyWait.h"
#include "ui/AccessFailureText.h"
#include "ui/FailureReason.h"
#include "ui/MemoText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Turns a LinkDescription into German text for the status line, message boxes and the self-test
// report. Helpers at the top switch on the link's kind and supply the noun, advice or pin owner;
// the public functions fit these pieces into sentences and take the cause of a failure from
// AccessFailureText. Nothing is kept between calls, so a text is only as current as the
// description passed in. LinkName and PinText are also used by other functions here, so a change
// to either shows in several messages.
QString Hex(unsigned value, int digits) {
  return QString::fromStdString(HexText(value, digits));
}

bool OnParallelPort(const LinkDescription& link) {
  return link.Kind == LinkKind::ParallelPort;
}

// How a sentence names the device: "die Druckerschnittstelle", "den
// I2C-Baustein", "die GPIO-Leitungen".
QString DeviceAccusative(const LinkDescription& link) {
  // Gpio leaves the switch by break, so the return below serves it and every path has a value; the
  // next two helpers are built the same way.
  switch (link.Kind) {
    case LinkKind::ParallelPort:
      return Text("die Druckerschnittstelle");
    case LinkKind::I2c:
      return Text("den I2C-Baustein");
    case LinkKind::Gpio:
      break;
  }
  return Text("die GPIO-Leitungen");
}

// What the user can do when the link cannot reach its device.
QString NothingReachesAdvice(const LinkDescription& link) {
  switch (link.Kind) {
    case LinkKind::ParallelPort:
      return Text(
          "Wählen Sie die richtige Schnittstelle unter „Druckerschnittstelle“ oder starten Sie "
          "mit --port sim.");
    case LinkKind::I2c:
      return Text("Prüfen Sie Bus und Adresse oder starten Sie mit --port sim:i2c.");
    case LinkKind::Gpio:
      break;
  }
  return Text("Prüfen Sie Chip und Leitungen oder starten Sie mit --port sim:gpio4.");
}

// The connector the pins of the link belong to, after the list of pins:
// " des PCF8574", " von gpiochip0"; none for the D-Sub, whose pins say so.
QString PinsOwner(const LinkDescription& link) {
  switch (link.Kind) {
    case LinkKind::ParallelPort:
      return {};
    case LinkKind::I2c:
      return Text(" des PCF8574");
    case LinkKind::Gpio:
      break;
  }
  // The leading space is part of the text because the caller appends it directly to a pin:
  // "Leitung 22" becomes "Leitung 22 von gpiochip0".
  return Text(" von ") + QString::fromStdString(link.Access.Path);
}

// Where reading back is switched, as the user finds it.
QString ReadBackSettingText(const LinkDescription& link) {
  // This goes by ReadBackSetting rather than by Kind, so the description decides which dialog the
  // user is sent to.
  switch (link.ReadBackSetting) {
    case ReadBackSwitch::PortBidirectional:
      return Text("unter „Druckerschnittstelle“ „Bidirektional“");
    case ReadBackSwitch::LinkReadBack:
      break;
  }
  return Text("unter „Verbindung einstellen...“ „Busy-Flag lesen (R/W)“");
}

std::string Std(const QString& text) {
  // toStdString yields UTF-8, the encoding the report is written in.
  return text.toStdString();
}

}  // namespace

QString LinkName(const LinkDescription& link) {
  const QString point = AccessPointText(link.Access);
  switch (link.Kind) {
    case LinkKind::ParallelPort:
      // The address is added even when the access point has no text of its own, which then falls
      // back to the general noun: base 0x378 gives "Druckerschnittstelle (0x378)".
      return (point.isEmpty() ? Text("Druckerschnittstelle") : point) + Text(" (") +
             Hex(link.PortBase, 3) + u')';
    case LinkKind::I2c:
    case LinkKind::Gpio:
      break;
  }
  // Simulated is looked at for I2C and GPIO only; for a parallel port the access point text has to
  // say it.
  return link.Simulated ? Text("Simulierte Anzeige an ") + point : point;
}

QString PinText(const SignalPin& pin) {
  switch (pin.Place) {
    case PinPlace::ParallelPort: {
      QString text = Text("D-Sub-Pin %1").arg(pin.Number);
      // A negative ModulePin leaves out the bracket: 16 with module pin 5 gives "D-Sub-Pin 16
      // (Modul-Pin 5)", with -1 just "D-Sub-Pin 16".
      if (pin.ModulePin >= 0) {
        text += Text(" (Modul-Pin %1)").arg(pin.ModulePin);
      }
      return text;
    }
    case PinPlace::Expander:
      return Text("P%1").arg(pin.Number);
    case PinPlace::GpioLine:
      return Text("Leitung %1").arg(pin.Number);
    case PinPlace::None:
      break;
  }
  return Text("nicht angeschlossen");
}

PortState PortStateOf(const LinkDescription& link) {
  PortState state;
  state.Started = link.Reaches();
  state.FailureReason = Std(AccessFailureText(link.Failure));
  // The parallel port passes its address as a separate value, so Described takes the plain access
  // point text; LinkName would put the address in there as well. Other links have no such values
  // and pass their full name with OtherLink set.
  if (OnParallelPort(link)) {
    state.Described = Std(AccessPointText(link.Access));
    state.LptAddress = link.PortBase;
    state.LptBidir = link.ReadBackChosen;
    return state;
  }
  state.Described = Std(LinkName(link));
  state.OtherLink = true;
  return state;
}

QString StartWarningText(const LinkDescription& link, const std::optional<AccessFailure>& standIn) {
  if (standIn) {
    return Text("Kein Zugriff auf ") + DeviceAccusative(link) + Text(".\n\n") +
           AccessFailureText(*standIn) +
           Text("\n\nDas Testprogramm arbeitet deshalb nur mit der simulierten Anzeige.");
  }
  // TForm1::ShowPortWarning shows no box for an empty text, so a working link starts silently
  // unless AddStartWarning has added something.
  if (link.Reaches()) {
    return {};
  }
  return Text("Kein Zugriff auf ") + DeviceAccusative(link) + Text(".\n\n") +
         AccessFailureText(link.Failure) +
         Text("\n\nDas Testprogramm läuft weiter, aber nichts gelangt zum Display. ") +
         NothingReachesAdvice(link);
}

QString AccessLostText(const LinkDescription& link) {
  // Failure is read without asking Reaches, so call this only once the link no longer reaches its
  // device, as both callers in TForm1 do.
  return Text("Auf ") +
         (OnParallelPort(link) ? Text("die Druckerschnittstelle") : Text("das Display")) +
         Text(" kann nicht zugegriffen werden: ") + AccessFailureText(link.Failure) +
         Text("\n\nBis das behoben ist, gelangt nichts zum Display.");
}

QString SwitchRefusedText(const LinkDescription& tried, const LinkDescription& kept) {
  // Only the failure of `tried` is told; `kept` lends nothing but its name.
  return Text("Die Verbindung „") + LinkName(tried) + Text("“ lässt sich nicht verwenden:\n\n") +
         AccessFailureText(tried.Failure) + Text("\n\nEs bleibt bei „") + LinkName(kept) +
         Text("“.");
}

QString PortSettingsElsewhereText(const LinkDescription& link) {
  if (OnParallelPort(link)) {
    return {};
  }
  return Text(
             "Diese Einstellungen gelten nur für die Druckerschnittstelle. Das Display hängt "
             "zur Zeit an „") +
         LinkName(link) +
         Text("“; zur Druckerschnittstelle wechseln Sie unter „Verbindung einstellen...“.");
}

QString SilentControllersText(std::uint8_t silent, const LinkDescription& link,
                              const std::array<std::chrono::milliseconds, 2>& waitedFor) {
  // Bit 0 is controller 1 and bit 1 controller 2; higher bits are ignored. With 0b10 only `second`
  // is set, so the text speaks of "Controller 2" and uses index 1 for its pin and wait.
  const bool first = (silent & 0b01) != 0;
  const bool second = (silent & 0b10) != 0;
  // RunCommand calls this after each command and takes the empty text as the sign to show no box.
  if (!first && !second) {
    return {};
  }
  // The user counts the controllers from 1, as the simulated display does.
  const auto enable = [&link](int index) {
    return Text("E von Controller %1 an ").arg(index + 1) +
           PinText(link.Pins.Enable[static_cast<std::size_t>(index)]);
  };
  QString who;
  QString enables;
  QString waited;
  if (first && second) {
    who = Text("Controller 1 und 2 antworten nicht");
    enables = enable(0) + Text(", ") + enable(1);
    // Equal limits are named once. They can differ when one controller was waited for in full and
    // the other only briefly, and then each limit is shown with its controller.
    waited = waitedFor[0] == waitedFor[1]
                 ? WaitLimitText(waitedFor[0])
                 : Text("%1 (Controller 1) und %2 (Controller 2)")
                       .arg(WaitLimitText(waitedFor[0]), WaitLimitText(waitedFor[1]));
  } else {
    // Exactly one bit is set in this branch, so if it is not the first it must be the second.
    const int index = first ? 0 : 1;
    who = Text("Controller %1 antwortet nicht").arg(index + 1);
    enables = enable(index);
    waited = WaitLimitText(waitedFor[static_cast<std::size_t>(index)]);
  }
  const QString waits = link.FixedWaitMs > 0
                            ? Text("mit der festen Wartezeit von %1 ms").arg(link.FixedWaitMs)
                            : Text("mit den Ausführungszeiten des Datenblatts");
  // Why the next commands are quick, or why this one was.
  const bool both = first && second;
  // Only the limits of silent controllers count. If controller 2 alone is silent after a short
  // wait, a full limit stored for controller 1 must not make this true, or the text would treat
  // the silence as new.
  const bool fullWait =
      (first && waitedFor[0] >= kReadyWaitLimit) || (second && waitedFor[1] >= kReadyWaitLimit);
  const QString shortWait = WaitLimitText(kKnownSilentWaitLimit);
  const QString until = both ? Text("bis sie wieder antworten") : Text("bis er wieder antwortet");
  const QString onIt = both ? Text("auf sie") : Text("auf ihn");
  // After a full wait the text announces the shorter one to come; otherwise it explains the short
  // wait by the earlier silence. If both are silent, one full wait is enough for the first
  // wording. The "+" binds tighter than "?:", so the "darum" clause belongs to the second wording
  // only.
  const QString later =
      fullWait
          ? Text(" Jeder weitere Befehl wartet nur noch %1 %2, %3.").arg(shortWait, onIt, until)
          : (both ? Text(" Sie antworteten schon zuvor nicht")
                  : Text(" Er antwortete schon zuvor nicht")) +
                Text("; darum wartet jeder Befehl nur noch %1 %2, %3.").arg(shortWait, onIt, until);
  return who + Text(": das Busy-Flag war nach ") + waited +
         Text(" noch gesetzt. Die weiteren Bytes dieses Befehls gingen ohne Abfrage ") + waits +
         Text(" hinaus.") + later + Text("\n\nPrüfen Sie die Verdrahtung (") + enables +
         Text(", R/W an ") + PinText(link.Pins.ReadWrite) + Text(", DB7 an ") +
         PinText(link.Pins.Data[7]) + PinsOwner(link) +
         Text(") und die Versorgung des Displays. Kann ") +
         (OnParallelPort(link) ? Text("die Schnittstelle") : Text("das Modul")) +
         Text(" nicht zurücklesen, schalten Sie ") + ReadBackSettingText(link) + Text(" aus.");
}

QString TraceOpenErrorText(const std::filesystem::path& file, const std::error_code& reason) {
  // WithReason gets the sentence without its full stop, so that the reason can still follow; the
  // stop is added afterwards.
  return WithReason(Text("Die Protokolldatei ") + QString::fromStdString(file.string()) +
                        Text(" kann nicht geschrieben werden"),
                    reason) +
         u'.';
}

QString TraceLossText(const std::error_code& reason) {
  return WithReason(Text("Das Protokoll (--trace) endet hier: nicht alle Zeilen konnten "
                         "geschrieben werden"),
                    reason) +
         Text(". Es wird nicht weiter geschrieben; die Befehle laufen weiter.");
}

SelfTestAdvice SelfTestAdviceFor(const LinkDescription& link) {
  SelfTestAdvice advice;
  // The order of the cases matters: lost access comes first, then a missing R/W wire, then the
  // switch, since switching on helps nobody while the wire is missing. A parallel port that
  // reaches its device leaves both NoReadBack texts as SelfTestAdvice starts them.
  if (!link.Reaches()) {
    advice.NoReadBackReason = Std(Text("kein Zugriff auf ") + DeviceAccusative(link));
    advice.NoReadBack =
        Std(Text("Ohne Zugriff auf ") + DeviceAccusative(link) +
            Text(" kann nichts zurückgelesen werden: ") + AccessFailureText(link.Failure));
  } else if (!OnParallelPort(link)) {
    if (!link.ReadWriteWired) {
      advice.NoReadBackReason = "R/W nicht angeschlossen";
      advice.NoReadBack =
          Std(Text("Das Zurücklesen braucht R/W: die Leitung anschließen und unter „Verbindung "
                   "einstellen...“ angeben. Ohne sie helfen die Testmuster dem Auge."));
    } else {
      // CanReadBack is not asked here, so these words apply only when nothing could be read back.
      advice.NoReadBackReason = "„Busy-Flag lesen (R/W)“ ist aus";
      advice.NoReadBack =
          Std(Text("Das Zurücklesen ist ausgeschaltet: ") + ReadBackSettingText(link) +
              Text(" einschalten. Ohne es helfen die Testmuster dem Auge."));
    }
  }
  // What to check when nothing answers, where this link wires it; only the
  // parallel port has data lines to turn round.
  advice.ReadWrite = Std(Text("R/W an ") + PinText(link.Pins.ReadWrite));
  if (OnParallelPort(link)) {
    advice.ReadWrite += " und die Richtungsumschaltung (Bidirektional?)";
  }
  // The same index serves both arrays, so Pins.Enable must not be shorter than Enables. An unwired
  // second enable gives "E von Controller 2 (nicht angeschlossen)".
  for (std::size_t c = 0; c < advice.Enables.size(); ++c) {
    const SignalPin& pin = link.Pins.Enable[c];
    advice.Enables[c] =
        Std(Text("E von Controller %1 ").arg(c + 1) +
            (pin.Wired() ? Text("an ") + PinText(pin) : Text("(nicht angeschlossen)")));
  }
  return advice;
}

ReportHeader ReportHeaderFor(const LinkDescription& link, const DisplayProfile& profile,
                             std::string program, std::string date) {
  ReportHeader header;
  // Both strings arrive by value and are moved on, so they must not be read again below.
  header.Program = std::move(program);
  header.Date = std::move(date);
  header.Port = Std(LinkName(link));
  if (OnParallelPort(link)) {
    // Mode goes by CanReadBack and not by ReadBackChosen, so a link set to read back that cannot
    // do so is reported as "nur schreiben".
    header.Mode = link.CanReadBack ? "bidirektional" : "nur schreiben";
  } else if (link.CanReadBack) {
    header.Mode = Std(Text("Busy-Flag lesen (R/W an ") + PinText(link.Pins.ReadWrite) + u')');
  } else {
    header.Mode = "nur schreiben";
  }
  // The settings keep names in their 8-bit text; the report is UTF-8.
  header.Profile = Std(FromCp1252(profile.DisplayType)) + " (" + std::to_string(profile.TxtResX) +
                   "x" + std::to_string(profile.TxtResY) + ")";
  // Name, mode and advice come from the same description, so the header cannot mix two states of
  // the link.
  header.Advice = SelfTestAdviceFor(link);
  return header;
}

}  // namespace lcdbench
