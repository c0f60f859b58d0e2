// SPDX-License-Identifier: GPL-3.0-or-later
// The words a person reads for a backend's failure to reach its device: the
// one place where the backends' failure values become German sentences.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "bus/AccessFailure.h"

namespace lcdbench {

QString AccessFailureText(const AccessFailure& failure);
// Empty for no failure.
QString AccessFailureText(const std::optional<AccessFailure>& failure);
// The same words in UTF-8, for the plain-text reports.
std::string AccessFailureWords(const AccessFailure& failure);
// The first line of a warning about it: "Kein Zugriff auf die
// Druckerschnittstelle.", "... auf den I2C-Baustein.", "... auf die
// GPIO-Leitungen."; for a port that cannot read back, nothing.
std::string NoAccessHeadline(const AccessFailure& failure);
// What the bytes go through, as the status line names it: "ppdev
// /dev/parport0", "PCF8574 /dev/i2c-1 (Adresse 0x27)", "Simulierte Anzeige";
// empty for none.
QString AccessPointText(const AccessPoint& point);
// Why an I2C adapter could not be searched (the errno of opening it, as the
// scan reports it); empty for 0.
QString AdapterScanProblemText(int openError);

}  // namespace lcdbench
