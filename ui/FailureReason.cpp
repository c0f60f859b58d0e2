// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FailureReason.h"

#include <cerrno>

#include "settings/FileAccess.h"

namespace lcdbench {

namespace {

// Has no default case: a value outside the enumerators falls through to the empty string, which
// FailureReason takes as "no words" and replaces by the number.
QString ProgramReason(FileError error) {
  switch (error) {
    case FileError::ReadOnlyFile:
      return QString::fromUtf8("Datei ist schreibgeschützt");
    case FileError::FolderNotWritable:
      return QString::fromUtf8("Ordner ist schreibgeschützt");
    case FileError::NotARegularFile:
      return QString::fromUtf8("keine gewöhnliche Datei");
    case FileError::TooLargeToRead:
      // The shift turns bytes into whole MiB, rounding down: 16777216 >> 20 gives 16.
      return QString::fromUtf8("Datei ist größer als %1 MiB").arg(kMaxReadableFileSize >> 20);
    case FileError::ShippedFileUnreadable:
      return QString::fromUtf8("die mitgelieferte Einstellungsdatei kann nicht gelesen werden");
  }
  return {};
}

// The literals hold umlauts in UTF-8, so the caller must decode them with fromUtf8. nullptr means
// the value has no words here.
const char* SystemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EROFS:
      return "Dateisystem ist nur lesbar eingehängt";
    case ENOSPC:
      return "Datenträger ist voll";
    case EDQUOT:
      return "Speicherkontingent (Quota) ist erschöpft";
    case EFBIG:
      return "Datei ist größer, als ulimit -f erlaubt";
    case ENOENT:
      return "Ordner gibt es nicht";
    case ENOTDIR:
      return "ein Teil des Pfads ist kein Ordner";
    case EISDIR:
      return "ist ein Ordner";
    case ENAMETOOLONG:
      return "Name ist zu lang";
    case ELOOP:
      return "zu viele symbolische Verknüpfungen in Folge";
    case EIO:
      return "Ein-/Ausgabefehler des Datenträgers";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENOMEM:
      return "nicht genug Speicher";
    case ETXTBSY:
      return "Datei ist ein laufendes Programm";
    case ENXIO:
      return "niemand liest aus der Pipe, oder das Gerät fehlt";
    case EPIPE:
      return "wer aus der Pipe las, hat aufgehört";
    case EBUSY:
      return "Datei ist belegt";
    case EEXIST:
      return "kein freier Name für die Zwischendatei";
    case ENODEV:
    case EOPNOTSUPP:
      return "vom Dateisystem nicht unterstützt";
    case ESTALE:
      return "Netzwerkdatei ist nicht mehr gültig";
    default:
      return nullptr;
  }
}

}  // namespace

// The category picks the table, because the same number means different things in different
// categories. A FileError without words leaves `words` null and ends at the numbered text as well.
QString FailureReason(const std::error_code& error) {
  const char* words = nullptr;
  if (error.category() == FileErrorCategory()) {
    if (const QString reason = ProgramReason(static_cast<FileError>(error.value()));
        !reason.isEmpty()) {
      return reason;
    }
  } else if (error.category() == std::generic_category() ||
             error.category() == std::system_category()) {
    // On Linux both categories carry errno values, so one table serves them.
    words = SystemReason(error.value());
  }
  if (words == nullptr) {
    // Codes of a foreign category land here too, as do errno values not listed: EINVAL, 22 on
    // Linux, reads "Systemfehler 22".
    return QString::fromUtf8("Systemfehler %1").arg(error.value());
  }
  return QString::fromUtf8(words);
}

QString WithReason(const QString& message, const std::error_code& error) {
  // An error_code tests false when its value is 0, so callers can pass the code of a successful
  // operation and get the message back unchanged.
  if (!error) {
    return message;
  }
  // With ENOSPC, "X" becomes "X (Datenträger ist voll)".
  return message + QStringLiteral(" (") + FailureReason(error) + u')';
}

}  // namespace lcdbench
