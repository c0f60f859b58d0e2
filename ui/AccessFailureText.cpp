// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AccessFailureText.h"

#include <cerrno>
#include <string>

#include "bus/HexText.h"
#include "ui/SystemErrorText.h"

namespace lcdbench {
namespace {

using Backend = AccessFailure::Backend;
using Step = AccessFailure::Step;

// A port base as the ppdev and direct-I/O texts write it: "0x378".
std::string Hex(std::uint16_t value) {
  // The width of 1 means no padding: 0x378 keeps its three digits.
  return HexText(value, 1);
}

// An I2C address, two digits at least: "0x27".
std::string I2cHex(std::uint16_t value) {
  // Relies on HexText's default width for the two digits, so a change of that default would alter
  // the addresses in the I2C texts and in AccessPointText.
  return HexText(value);
}

// Decides whether a text advises joining a group. An errno of 0 matches neither code, so an unset
// error falls through to the general wording.
bool NoPermission(int error) {
  return error == EACCES || error == EPERM;
}

// ENXIO is also in NoAcknowledge. The step tells the two readings apart: while opening it means no
// device behind the file, during an access it means no chip answered.
bool NoSuchDevice(int error) {
  return error == ENOENT || error == ENODEV || error == ENXIO;
}

// A device file the user may not open: the group that grants it and the
// command that makes the user a member.
std::string NoPermissionText(const AccessFailure& f, const std::string& group) {
  // "$USER" stays literal in the sentence, for the user's shell to expand. Logging in again is
  // part of the advice because a running session keeps the groups it started with.
  return f.Path +
         " darf nicht geöffnet werden (keine Berechtigung). Die Mitgliedschaft in der "
         "Gruppe " +
         group + " gewährt den Zugriff: „sudo adduser $USER " + group +
         "“, danach ab- und wieder anmelden.";
}

// A port in SPP mode reads back its own latch.
std::string TurnaroundText() {
  return "Die Schnittstelle kann nicht zurücklesen: im BIOS auf EPP/ECP/bidirektional stellen "
         "oder „Bidirektional“ ausschalten.";
}

// The kernel's codes for an address that nothing acknowledged.
bool NoAcknowledge(int error) {
  return error == ENXIO || error == EREMOTEIO;
}

// Opening a device file failed: with permission the group that grants it,
// without the device the kernel module that makes it.
std::string OpenText(const AccessFailure& f, const char* group, const char* module) {
  // For /dev/parport0, EACCES gives the group advice and ENOENT asks whether the module is loaded.
  // Another code, such as EBUSY, gets just the system's reason, since neither hint would help.
  if (NoPermission(f.Errno)) {
    return NoPermissionText(f, group);
  }
  if (NoSuchDevice(f.Errno)) {
    return f.Path + " kann nicht geöffnet werden (" + SystemErrorText(f.Errno) +
           "). Ist das Kernel-Modul " + module + " geladen?";
  }
  return f.Path + " kann nicht geöffnet werden (" + SystemErrorText(f.Errno) + ").";
}

// Steps without a case of their own end in the default sentence, which says that nothing is open
// yet. A new step that ppdev can report needs a case here, or the user reads that sentence instead
// of the cause.
std::string PpdevText(const AccessFailure& f) {
  switch (f.What) {
    case Step::NotFound: {
      // No device file is known at this step, so the text names the address searched for. With
      // Address 0x278 and one found port parport0 at 0x378 it ends "0x278 gefunden. Vorhanden:
      // parport0 (0x378)."
      std::string text =
          "Keine Parallelschnittstelle mit der Basisadresse " + Hex(f.Address) + " gefunden.";
      // An empty list points to missing modules rather than a wrong address, and returning here
      // avoids a "Vorhanden:" with nothing after it.
      if (f.Found.empty()) {
        return text +
               " Der Kernel meldet unter /proc/sys/dev/parport keine Schnittstelle"
               " (sind die Module parport_pc und ppdev geladen?).";
      }
      text += " Vorhanden:";
      for (const AccessFailure::FoundPort& known : f.Found) {
        text += " " + known.Entry + " (" + Hex(known.Base) + ")";
      }
      return text + ".";
    }
    case Step::Open:
      return OpenText(f, "lp", "ppdev");
    case Step::Claim:
      return f.Path + " kann nicht belegt werden (" + SystemErrorText(f.Errno) +
             "); ein anderes Programm oder ein Treiber hält die Schnittstelle.";
    // Names no error code, unlike Claim, and tells the user that commands will work again once the
    // port is free.
    case Step::Busy:
      return "Die Druckerschnittstelle ist belegt: " + f.Path +
             " hält gerade ein anderes Programm oder ein Treiber (etwa lp für einen Drucker). "
             "Sobald sie frei ist, erreichen die Befehle das Display wieder.";
    case Step::NoTurnaround:
      return TurnaroundText();
    case Step::SetControlLines:
      return f.Path + ": die Steuerleitungen lassen sich nicht setzen (" +
             SystemErrorText(f.Errno) + ").";
    // Call names the operation that failed. The closing words state that the port is left alone
    // from now on, so they have to stay in step with what the backend does after such a failure.
    case Step::Access:
      return "Zugriff auf " + f.Path + " fehlgeschlagen (" + f.Call + ": " +
             SystemErrorText(f.Errno) + "); die Schnittstelle wird nicht mehr angesprochen.";
    default:
      return "Noch keine Parallelschnittstelle geöffnet.";
  }
}

// Direct access has no device file, so these texts name the port address and the failed call
// instead of a path.
std::string DirectText(const AccessFailure& f) {
  switch (f.What) {
    case Step::NoTurnaround:
      return TurnaroundText();
    case Step::Refused:
      return "Direkter Portzugriff auf " + Hex(f.Address) + " verweigert (" + f.Call + ": " +
             SystemErrorText(f.Errno) +
             "). Er braucht Root-Rechte (die Fähigkeit CAP_SYS_RAWIO); ohne sie bleibt "
             "der Zugriff über /dev/parport (Gruppe lp).";
    case Step::Unavailable:
      return "Direkter Portzugriff (ioperm/iopl) gibt es auf diesem System nicht.";
    default:
      return "Direkter Portzugriff ist noch nicht eingerichtet.";
  }
}

std::string I2cText(const AccessFailure& f) {
  // Names adapter and chip together, as in "/dev/i2c-1 (Adresse 0x27)". Open and AdapterFunctions
  // leave it out because they concern the adapter, whichever chip is addressed.
  const std::string where = f.Path + " (Adresse " + I2cHex(f.Address) + ")";
  switch (f.What) {
    case Step::Open:
      return OpenText(f, "i2c", "i2c-dev");
    case Step::SelectAddress:
      // EBUSY gets a cause of its own: the kernel refuses an address that one of its drivers has
      // bound.
      return where + " lässt sich nicht ansprechen (" + SystemErrorText(f.Errno) + ")" +
             (f.Errno == EBUSY ? "; ein Treiber des Kernels hält die Adresse." : ".");
    case Step::NoAnswer:
      return "An " + where + " antwortet kein Baustein (kein ACK).";
    case Step::FirstWrite:
      return "An " + where + " lässt sich nicht schreiben (" + SystemErrorText(f.Errno) + ").";
    case Step::AdapterFunctions:
      return "Der I2C-Adapter " + f.Path +
             " kann nur SMBus, und davon nicht die Byte-Übertragungen (Send/Receive Byte), die "
             "der PCF8574 braucht.";
    case Step::Access:
      // Tested before the general text: ENXIO or EREMOTEIO here means that the chip has stopped
      // answering, which "mehr" expresses, while EIO, for example, is reported with call and
      // reason.
      if (NoAcknowledge(f.Errno)) {
        return "An " + where +
               " antwortet kein Baustein mehr (kein ACK); der I2C-Baustein wird nicht mehr "
               "angesprochen.";
      }
      return "Zugriff auf " + where + " fehlgeschlagen (" + f.Call + ": " +
             SystemErrorText(f.Errno) + "); der I2C-Baustein wird nicht mehr angesprochen.";
    default:
      return "Noch kein I2C-Baustein geöffnet.";
  }
}

std::string GpioText(const AccessFailure& f) {
  switch (f.What) {
    case Step::Open:
      // Does without OpenText because that would ask about a kernel module, and no module is named
      // for GPIO.
      if (NoPermission(f.Errno)) {
        return NoPermissionText(f, "gpio");
      }
      return "Der GPIO-Chip " + f.Path + " kann nicht geöffnet werden (" +
             SystemErrorText(f.Errno) + ").";
    case Step::RequestLine:
      return "Die Leitung " + std::to_string(f.Line) + " von " + f.Path +
             " lässt sich nicht belegen (" + SystemErrorText(f.Errno) + ")" +
             (f.Errno == EBUSY ? "; ein anderes Programm oder ein Treiber hält sie." : ".");
    case Step::Access:
      return "Zugriff auf " + f.Path + " fehlgeschlagen (" + f.Call + ": " +
             SystemErrorText(f.Errno) + "); die GPIO-Leitungen werden nicht mehr angesprochen.";
    default:
      return "Noch kein GPIO-Chip geöffnet.";
  }
}

// Picks the wording by backend; the functions above then pick it by step. Without a default label,
// a compiler that warns about unhandled enumerators can point out a new backend here.
std::string Text(const AccessFailure& f) {
  switch (f.Of) {
    case Backend::Ppdev:
      return PpdevText(f);
    case Backend::Direct:
      return DirectText(f);
    case Backend::I2c:
      return I2cText(f);
    case Backend::Gpio:
      return GpioText(f);
    // These two have no device that could fail, so they share the closing sentence.
    case Backend::Simulated:
    case Backend::None:
      break;
  }
  return "Diese Art des Portzugriffs gibt es hier nicht.";
}

}  // namespace

QString AccessFailureText(const AccessFailure& failure) {
  // fromStdString decodes UTF-8, which the umlauts and the German quotation marks in the literals
  // need.
  return QString::fromStdString(Text(failure));
}

std::string AccessFailureWords(const AccessFailure& failure) {
  return Text(failure);
}

std::string NoAccessHeadline(const AccessFailure& failure) {
  // Tested before the backend, because ppdev and direct access can both report it. The port was
  // reached in this case, so a headline about missing access would be wrong.
  if (failure.What == Step::NoTurnaround) {
    return {};
  }
  switch (failure.Of) {
    case Backend::I2c:
      return "Kein Zugriff auf den I2C-Baustein.";
    case Backend::Gpio:
      return "Kein Zugriff auf die GPIO-Leitungen.";
    // Takes in ppdev and direct access, and also Simulated and None.
    default:
      return "Kein Zugriff auf die Druckerschnittstelle.";
  }
}

QString AccessFailureText(const std::optional<AccessFailure>& failure) {
  // The dereferenced value selects the overload for a plain AccessFailure, so this does not call
  // itself. No failure gives a null QString, which also counts as empty.
  return failure ? AccessFailureText(*failure) : QString();
}

// None leaves the text empty.
QString AccessPointText(const AccessPoint& point) {
  std::string text;
  switch (point.Of) {
    case Backend::Ppdev:
      // Without a path the name stands alone, with no trailing blank.
      text = point.Path.empty() ? std::string("ppdev") : "ppdev " + point.Path;
      break;
    case Backend::Direct:
      text = "Direkter Portzugriff";
      break;
    case Backend::I2c:
      text = "PCF8574 " + point.Path + " (Adresse " + I2cHex(point.Address) + ")";
      break;
    case Backend::Gpio:
      text = "GPIO " + point.Path;
      break;
    case Backend::Simulated:
      text = "Simulierte Anzeige";
      break;
    case Backend::None:
      break;
  }
  return QString::fromStdString(text);
}

QString AdapterScanProblemText(int openError) {
  // Zero must be caught first, since SystemErrorText would otherwise be asked to describe an error
  // that did not happen.
  if (openError == 0) {
    return {};
  }
  std::string text = SystemErrorText(openError);
  // The group is added only where joining it can help: EACCES gives the reason plus " (Gruppe
  // i2c)", ENOENT the reason alone.
  if (NoPermission(openError)) {
    text += " (Gruppe i2c)";
  }
  return QString::fromStdString(text);
}

}  // namespace lcdbench
