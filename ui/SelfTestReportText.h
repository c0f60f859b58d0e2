// SPDX-License-Identifier: GPL-3.0-or-later
// The self-test's result in words: the one-line verdict, the findings, a
// table of checks per controller and the plain-text report. Shared by the
// dialog and --selftest, so both say the same. UTF-8; plain C++ without Qt,
// so that --selftest runs without a display server.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "selftest/SelfTestResult.h"

namespace lcdbench {

// The words that depend on the link the test ran over (ui/LinkText makes
// them from the link in use); as written here, the parallel port's.
struct SelfTestAdvice {
  // What fails when no controller answers.
  std::string NothingAnswers = "R/W oder Richtungsumschaltung (Bidirektional?)";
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
// Each thing found wrong, lines named first ("D5 hängt auf 0").
std::vector<std::string> Findings(const SelfTestResult& result, const SelfTestAdvice& advice = {});

// "Controller 1", "Controller 2".
std::string ControllerName(int index);

struct CheckRow {
  std::string Check;    // "Busy-Flag", "Takt", ...
  std::string Outcome;  // "OK", "Fehler", "nicht geprüft", "nicht verwendet"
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
