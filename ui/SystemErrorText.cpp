// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SystemErrorText.h"

#include <cerrno>

namespace lcdbench {

// Maps an error number to a short German phrase, with one wording for codes that mean the same to
// the user. It depends on the argument alone and does not read errno.
std::string SystemErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOENT:
      return "nicht vorhanden";
    case ENODEV:
    case ENXIO:
      return "Gerät nicht vorhanden";
    case EBUSY:
      return "Gerät belegt";
    case EINVAL:
      return "ungültiges Argument";
    case EIO:
      return "Ein-/Ausgabefehler";
    case EREMOTEIO:
      return "keine Antwort vom Baustein";
    case EINTR:
      return "unterbrochen";
    case ENOSYS:
    case ENOTTY:
      return "vom System nicht unterstützt";
    // On Linux ENOTSUP has this same value, so it is covered here.
    case EOPNOTSUPP:
      return "vom Gerät nicht unterstützt";
    // Unlisted codes, 0 included, keep their number.
    default:
      return "Fehler Nr. " + std::to_string(error);
  }
}

}  // namespace lcdbench
