// SPDX-License-Identifier: GPL-3.0-or-later
// A whole module test in words: the verdict with the endurance test's
// errors, the rows the timing reserve and the endurance test add to each
// controller's table, the live figures of a running endurance test and the
// report. UTF-8, plain C++ without Qt, as ui/SelfTestReportText, so that
// --selftest needs no display server.
#pragma once

#include <string>
#include <vector>

#include "selftest/ModuleTest.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {

// "Modul in Ordnung", or every finding; `advice`: the words of the link the
// test ran over.
std::string ModuleVerdict(const ModuleTestResult& result, const SelfTestAdvice& advice = {});
// Each finding of the self-test, then the endurance test's.
std::vector<std::string> ModuleFindings(const ModuleTestResult& result,
                                        const SelfTestAdvice& advice = {});
// The headline a test station shows: "Modul in Ordnung", "Modul fehlerhaft",
// "Test abgebrochen", "Zurücklesen nicht möglich".
std::string VerdictHeadline(const ModuleTestResult& result);

// "Schreiben 41 µs (Datenblatt 37 µs bei 270 kHz), Löschen 1,68 ms
// (Datenblatt 1,52 ms)", and the margin of the fixed 3 ms wait.
std::string ReserveFigures(const TimingReserve& reserve);
std::string FixedWaitMargin(const TimingReserve& reserve);

// The self-test's rows, then "Zeitreserve" and "Dauertest" where they ran.
std::vector<CheckRow> ModuleCheckRows(const ModuleTestResult& result, int controller);

// A running or finished endurance test, line by line: rounds and bytes,
// errors per controller and their kind, the first and the last error.
std::vector<std::string> EnduranceLines(const EnduranceResult& endurance);
// One error: "nach 1,234 s, Runde 2, Controller 1, DDRAM 0x05: geschrieben
// 0x55, gelesen 0x54".
std::string EnduranceErrorText(const EnduranceError& error);

std::string ModuleReportText(const ReportHeader& header, const ModuleTestResult& result);

// German decimals: "1,68".
std::string DecimalText(double value, int decimals);

}  // namespace lcdbench
