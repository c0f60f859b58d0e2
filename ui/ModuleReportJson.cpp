// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ModuleReportJson.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "ui/ModuleTestText.h"

namespace lcdbench {
namespace {

using json = nlohmann::ordered_json;

// Turns the result of a module test into one JSON text. Small helpers map each enum to a fixed
// name and each partial result to a JSON value; ModuleReportJson puts these together with the
// header, the identity and the ready-made texts, then serialises the whole. Parts that were not
// measured mostly appear as null, so that a reader can tell them from a measured zero. Nothing is
// kept between calls.
const char* OutcomeName(CheckOutcome outcome) {
  switch (outcome) {
    case CheckOutcome::Ok:
      return "ok";
    case CheckOutcome::Failed:
      return "failed";
    case CheckOutcome::NotRun:
      return "notRun";
    case CheckOutcome::NotMeasurable:
      return "notMeasurable";
  }
  return "notRun";
}

// As in the other name helpers, the switch has no default, so a compiler can warn when a new
// enumerator lacks a name; the return after it serves only values outside the enum. Programs that
// read the report compare these strings, so they must stay even if an enumerator is renamed.
const char* RatingName(ClockRating rating) {
  switch (rating) {
    case ClockRating::InRange:
      return "inRange";
    case ClockRating::TooSlow:
      return "tooSlow";
    case ClockRating::FarTooSlow:
      return "farTooSlow";
    case ClockRating::TooFast:
      return "tooFast";
  }
  return "inRange";
}

const char* ProblemName(ClockProblem problem) {
  switch (problem) {
    case ClockProblem::None:
      return "none";
    case ClockProblem::BusyFlagUnusable:
      return "busyFlagUnusable";
    case ClockProblem::ClearLikeAWrite:
      return "clearLikeAWrite";
  }
  return "none";
}

const char* SourceName(ClockSource source) {
  switch (source) {
    case ClockSource::Clear:
      return "clear";
    case ClockSource::Home:
      return "home";
    case ClockSource::Write:
      return "write";
  }
  return "clear";
}

const char* PresenceName(Presence presence) {
  switch (presence) {
    case Presence::Answers:
      return "answers";
    case Presence::Floating:
      return "floating";
    case Presence::BusyNeverSet:
      return "busyNeverSet";
    case Presence::BusyNeverClears:
      return "busyNeverClears";
  }
  return "answers";
}

const char* StepName(CounterCheck::Step step) {
  switch (step) {
    case CounterCheck::Step::SetAddress:
      return "setAddress";
    case CounterCheck::Step::AfterWrite:
      return "afterWrite";
    case CounterCheck::Step::LineWrap:
      return "lineWrap";
    case CounterCheck::Step::AfterRead:
      return "afterRead";
    case CounterCheck::Step::CgramWrap:
      return "cgramWrap";
  }
  return "setAddress";
}

const char* CheckName(EnduranceError::Check check) {
  switch (check) {
    case EnduranceError::Check::BusyFlag:
      return "busyFlag";
    case EnduranceError::Check::Ddram:
      return "ddram";
    case EnduranceError::Check::Cgram:
      return "cgram";
    case EnduranceError::Check::AddressCounter:
      return "addressCounter";
  }
  return "ddram";
}

const char* PatternName(ErrorPattern pattern) {
  switch (pattern) {
    case ErrorPattern::None:
      return "none";
    case ErrorPattern::Steady:
      return "steady";
    case ErrorPattern::Sporadic:
      return "sporadic";
    case ErrorPattern::OneRound:
      return "oneRound";
  }
  return "none";
}

const char* LimitName(EndurancePlan::Limit limit) {
  switch (limit) {
    case EndurancePlan::Limit::Off:
      return "off";
    case EndurancePlan::Limit::Rounds:
      return "rounds";
    case EndurancePlan::Limit::Duration:
      return "duration";
    case EndurancePlan::Limit::UntilStopped:
      return "untilStopped";
  }
  return "off";
}

json TextOrNull(const std::string& text) {
  return text.empty() ? json(nullptr) : json(text);
}

json Memory(const MemoryCheck& check) {
  // Stays null without errors: an address of 0 would otherwise read like a fault found in cell 0.
  json first = nullptr;
  if (check.Errors > 0) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object; the
    // other helpers build their objects the same way.
    first = {{"address", check.Address}, {"expected", check.Expected}, {"read", check.Read}};
  }
  return {{"outcome", OutcomeName(check.Outcome)},
          {"patterns", check.Patterns},
          {"cellsChecked", check.CellsChecked},
          {"errors", check.Errors},
          {"firstError", first}};
}

json Figure(const ReserveFigure& figure) {
  return {{"found", figure.Found}, {"micros", figure.Micros}, {"atLinkLimit", figure.AtLinkLimit}};
}

json Error(const EnduranceError& error) {
  // Converted to seconds with a fraction, whatever unit At has: 1500 ms becomes 1.5. The
  // controller index counts from 0 and is written from 1, to match "number" in the controller's
  // own entry.
  return {{"seconds", std::chrono::duration<double>(error.At).count()},
          {"round", error.Round},
          {"controller", error.Controller + 1},
          {"check", CheckName(error.Where)},
          {"address", error.Address},
          {"written", error.Written},
          {"read", error.Read}};
}

// The index c selects the same controller in the self-test, the reserve and the endurance results,
// so these must keep the same order.
json Controller(const ModuleTestResult& result, int c) {
  const ControllerResult& r = result.SelfTest.Controllers[c];
  json rows = json::array();
  for (const CheckRow& row : ModuleCheckRows(result, c)) {
    rows.push_back({{"check", row.Check}, {"outcome", row.Outcome}, {"figures", row.Figures}});
  }
  json counter = {{"outcome", OutcomeName(r.Counter.Outcome)}, {"steps", r.Counter.Steps}};
  // These three fields are left out, not null, unless the check failed; a reader has to test
  // whether they are there.
  if (r.Counter.Outcome == CheckOutcome::Failed) {
    counter["failedStep"] = StepName(r.Counter.FailedStep);
    counter["expected"] = r.Counter.Expected;
    counter["read"] = r.Counter.Read;
  }
  json reserve = nullptr;
  if (result.Reserve[c].Measured) {
    reserve = {{"write", Figure(result.Reserve[c].Write)},
               {"clear", Figure(result.Reserve[c].Clear)}};
  }
  json endurance = nullptr;
  // The optional has to be tested before Tested[c] is read through it. Null means that this
  // controller had no endurance test, while an "errors" of 0 means it was tested and no error was
  // counted.
  if (result.Endurance && result.Endurance->Tested[c]) {
    endurance = {{"errors", result.Endurance->Errors[c]}};
  }
  // "clearMicros" appears under both "busyFlag" and "clock", taken from the same field, so the two
  // always agree.
  return {{"number", c + 1},
          {"used", r.Used},
          {"tested", r.Tested},
          {"notUsed", r.NotUsed()},
          {"busyFlag",
           {{"outcome", OutcomeName(r.BusyOutcome)},
            {"presence", PresenceName(r.Answer)},
            {"clearMicros", r.Clock.ClearMicros}}},
          {"clock",
           {{"outcome", OutcomeName(r.Clock.Outcome)},
            {"clearMicros", r.Clock.ClearMicros},
            {"writeMicros", r.Clock.WriteMicros},
            {"kHz", r.Clock.Khz},
            {"rating", RatingName(r.Clock.Rating)},
            {"problem", ProblemName(r.Clock.Problem)},
            {"source", SourceName(r.Clock.Source)},
            {"agree", r.Clock.Agree}}},
          {"fourBitOnly", r.Interface.FourBitOnly},
          {"ddram", Memory(r.Ddram)},
          {"cgram", Memory(r.Cgram)},
          {"addressCounter", counter},
          {"timingReserve", reserve},
          {"endurance", endurance},
          {"rows", rows}};
}

json Endurance(const EnduranceResult& e) {
  json log = json::array();
  for (const EnduranceError& error : e.Log) {
    log.push_back(Error(error));
  }
  // Only the figure that belongs to the chosen limit is written: a plan limited to 50 rounds gives
  // "plannedRounds" 50 and "plannedSeconds" null. Both branches of each choice are wrapped in json
  // because a number and nullptr have no common type.
  return {{"limit", LimitName(e.Plan.Until)},
          {"plannedRounds",
           e.Plan.Until == EndurancePlan::Limit::Rounds ? json(e.Plan.Rounds) : json(nullptr)},
          {"plannedSeconds", e.Plan.Until == EndurancePlan::Limit::Duration
                                 ? json(std::chrono::duration<double>(e.Plan.Duration).count())
                                 : json(nullptr)},
          {"rounds", e.Rounds},
          {"roundsWithErrors", e.RoundsWithErrors},
          {"seconds", e.Seconds()},
          {"bytesWritten", e.BytesWritten},
          {"bytesRead", e.BytesRead},
          {"errors", {e.Errors[0], e.Errors[1]}},
          {"errorRate", e.ErrorRate()},
          {"pattern", PatternName(e.Pattern)},
          {"stopped", e.Stopped},
          {"firstError", e.First ? Error(*e.First) : json(nullptr)},
          {"lastError", e.Last ? Error(*e.Last) : json(nullptr)},
          {"log", log},
          {"logDropped", e.LogDropped}};
}

json Lines(const LineFindings& lines) {
  // array() makes an empty list come out as []; a default json value would print as null.
  json low = json::array();
  json high = json::array();
  for (int n = 0; n < 8; ++n) {
    // Bit n stands for line n, so a StuckLow of 0x05 gives [0, 2].
    if ((lines.StuckLow >> n) & 1) {
      low.push_back(n);
    }
    if ((lines.StuckHigh >> n) & 1) {
      high.push_back(n);
    }
  }
  json shorts = json::array();
  for (const auto& [a, b] : lines.Shorts) {
    // Numbers in braces form an array, not an object: a short between 2 and 3 is written as [2,
    // 3].
    shorts.push_back({a, b});
  }
  return {{"stuckLow", low}, {"stuckHigh", high}, {"shorts", shorts}};
}

}  // namespace

std::string ModuleReportJson(const ReportHeader& header, const ReportIdentity& identity,
                             const ModuleTestResult& result) {
  // Starts as null and becomes an object with the first key assigned. Since ordered_json keeps
  // insertion order, the order of the statements below is the order of the fields in the report.
  json report;
  report["format"] = "lcdbench-pruefbericht";
  report["formatVersion"] = kJsonReportFormatVersion;
  report["program"] = header.Program;
  report["version"] = identity.Version;
  report["time"] = identity.Time;
  report["link"] = header.Port;
  report["mode"] = header.Mode;
  report["profile"] = {{"name", identity.ProfileName},
                       {"columns", identity.Columns},
                       {"rows", identity.Rows},
                       {"text", header.Profile}};
  report["serial"] = TextOrNull(identity.Serial);
  report["tester"] = TextOrNull(identity.Tester);
  report["readBack"] = result.SelfTest.ReadBack;
  report["cancelled"] = result.Cancelled();
  report["moduleOk"] = result.ModuleOk();
  report["headline"] = VerdictHeadline(result);
  report["verdict"] = ModuleVerdict(result, header.Advice);
  // A module that passed gets an empty list, and ModuleFindings is not called for it.
  report["findings"] =
      result.ModuleOk() ? std::vector<std::string>{} : ModuleFindings(result, header.Advice);
  report["lines"] = Lines(result.SelfTest.Lines());
  json checked = json::array();
  for (int n = 0; n < 8; ++n) {
    // Same bit order as in Lines: a mask of 0xF0 gives [4, 5, 6, 7].
    if ((result.SelfTest.LinesChecked() >> n) & 1) {
      checked.push_back(n);
    }
  }
  report["scope"] = {{"dataLines", result.SelfTest.Scope.DataLines},
                     {"readWrite", result.SelfTest.Scope.ReadWrite},
                     {"linesChecked", checked},
                     {"text", ScopeText(result.SelfTest)}};
  const RestoreCheck& restore = result.SelfTest.Restore;
  report["restore"] = {{"outcome", OutcomeName(restore.Outcome)},
                       {"cellsChecked", restore.CellsChecked},
                       {"errors", restore.Errors},
                       {"waitsStretchedForKhz", restore.WaitsStretchedForKhz},
                       {"text", RestoreText(result.SelfTest)}};
  // Set before the test for read-back, so that the field is there as [] even when nothing could be
  // read from the module.
  report["controllers"] = json::array();
  if (result.SelfTest.ReadBack) {
    // Both controllers are listed, also one that is not in use; "used" and "tested" in each entry
    // tell them apart.
    for (int c = 0; c < 2; ++c) {
      report["controllers"].push_back(Controller(result, c));
    }
  }
  report["endurance"] = result.Endurance ? Endurance(*result.Endurance) : json(nullptr);
  // In milliseconds, unlike the times in the endurance part, which are in seconds.
  report["durationMs"] = result.Milliseconds;
  // Texts that are not valid UTF-8 (a serial typed oddly) are replaced, never thrown over.
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace lcdbench
