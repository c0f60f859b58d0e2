// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SignalText.h"

#include "ui/FailureReason.h"
#include "ui/Utf8Text.h"

namespace lcdbench {

// Builds the two messages about the --vcd file, one for a failed opening and one for a loss while
// writing; WithReason adds the cause, and the closing full stop comes after it.
QString VcdOpenErrorText(const std::filesystem::path& file, const std::error_code& reason) {
  return WithReason(Text("Die Signaldatei (--vcd) ") + QString::fromStdString(file.string()) +
                        Text(" kann nicht geschrieben werden"),
                    reason) +
         u'.';
}

QString VcdLossText(const std::error_code& reason) {
  return WithReason(Text("Die Signaldatei (--vcd) endet hier: nicht alle Pegelwechsel konnten "
                         "geschrieben werden"),
                    reason) +
         Text(". Es wird nicht weiter geschrieben; die Befehle laufen weiter.");
}

}  // namespace lcdbench
