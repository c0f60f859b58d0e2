// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's result in words: the one-line verdict, the findings, a
// table of checks per controller and the plain-text report. Shared by the
// dialog and --selftest, so both say the same. UTF-8; plain C++ without Qt,
// so that --selftest runs without a display server. What explains what is
// decided in selftest/Diagnosis; here it is only said.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "selftest/SelfTestResult.h"

namespace lcdbench {

// The words that depend on the link the test ran over (ui/LinkText makes
// them from the link in use); as written here, the parallel port's.
struct SelfTestAdvice {
  // What to check when no controller answers: R/W, and each enable, where
  // the link wires them (the parallel port adds its turning round).
  std::string ReadWrite =
      "R/W an D-Sub-Pin 16 (Modul-Pin 5) und die Richtungsumschaltung (Bidirektional?)";
  std::array<std::string, 2> Enables = {"E von Controller 1 an D-Sub-Pin 1 (Modul-Pin 6)",
                                        "E von Controller 2 an D-Sub-Pin 17"};
  // Why there is no read-back, in brackets after "Zurücklesen nicht möglich".
  std::string NoReadBackReason = "keine bidirektionale Schnittstelle";
  // What the user can do instead.
  std::string NoReadBack =
      "Das Zurücklesen braucht eine bidirektionale Schnittstelle: „Bidirektional“ unter "
      "„Druckerschnittstelle“ einschalten. Ohne sie helfen die Testmuster dem Auge.";
};

// What the report says about where it ran.
struct ReportHeader {
  std::string Program;  // "lcdbench 1.0.0"
  std::string Date;     // local date and time
  std::string Port;     // e.g. "Simulierte Anzeige (0x378)"
  std::string Mode;     // e.g. "bidirektional"
  std::string Profile;  // the display type's name and geometry
  SelfTestAdvice Advice{};
};

// "Modul in Ordnung", or what is wrong.
std::string Verdict(const SelfTestResult& result, const SelfTestAdvice& advice = {});
// Each fault found with what it explains, lines named first ("D5 hängt auf
// 0"), then what no fault explains; after "Test abgebrochen" when cancelled.
std::vector<std::string> Findings(const SelfTestResult& result, const SelfTestAdvice& advice = {});

// "Controller 1", "Controller 2".
std::string ControllerName(int index);

// What the link could check: "alle Datenleitungen (D0-D7)", "4-Bit-Verbindung:
// D0-D3 nicht angeschlossen, nicht geprüft", "ohne R/W: nur Schreiben".
std::string ScopeText(const SelfTestResult& result);
// "Anzeige wiederhergestellt", or what could not be restored and why.
std::string RestoreText(const SelfTestResult& result);

struct CheckRow {
  std::string Check;    // "Busy-Flag", "Takt", ...
  std::string Outcome;  // "OK", "Fehler", "nicht geprüft", "nicht messbar", "nicht verwendet"
  std::string Figures;
};
std::vector<CheckRow> CheckRows(const ControllerResult& controller);

// What a whole module test adds to the self-test's report.
struct ReportAdditions {
  std::string Verdict;                        // instead of the self-test's, when not empty
  std::array<std::vector<CheckRow>, 2> Rows;  // after each controller's rows
  std::string Sections;                       // after the controllers, before the duration
  double Milliseconds = -1;                   // instead of the self-test's, when not negative
};

std::string ReportText(const ReportHeader& header, const SelfTestResult& result,
                       const ReportAdditions& additions = {});

// Without read-back: what the user can do instead.
std::string NoReadBackText(const SelfTestAdvice& advice = {});

}  // namespace lcdbench
