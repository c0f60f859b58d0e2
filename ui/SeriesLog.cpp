// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SeriesLog.h"

#include <cctype>

#include "settings/AppendLine.h"
#include "settings/FileAccess.h"
#include "ui/SelfTestReportText.h"

namespace lcdbench {
namespace {

// Records a series of module tests: a line per test in a common CSV file, and a text and a JSON
// report for each. WriteSeriesLog appends the CSV line first and writes the reports after it, so a
// failing report leaves the line in the log. The first failure ends the work and is returned with
// the path concerned. The other functions prepare the pieces: quoted fields, the failed checks in
// words, the next serial number and a usable file name.
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// RFC 4180 with ";": a field with the separator, a quote or a line break
// is quoted, its quotes doubled. A field a spreadsheet would take for a
// formula (=, +, -, @ first) gets an apostrophe before it.
std::string Field(std::string text) {
  for (char& ch : text) {
    // Line breaks become spaces, so a record stays on one line and the quoting below has to look
    // only for the separator and quotes.
    ch = ch == '\r' || ch == '\n' ? ' ' : ch;
  }
  if (!text.empty() &&
      (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t')) {
    // Added before the quoting so that it ends up inside the quotes.
    text.insert(0, "'");
  }
  if (text.find_first_of(";\"") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (char ch : text) {
    quoted += ch == '"' ? "\"\"" : std::string(1, ch);
  }
  return quoted + "\"";
}

std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    line += (line.empty() ? "" : ";") + Field(field);
  }
  return line + "\r\n";
}

}  // namespace

std::string SeriesCsvHeader() {
  // The byte order mark lets spreadsheets recognise UTF-8; it works only at the very start of a
  // file, so it belongs to the header and not to Line.
  return kByteOrderMark + Line({"Zeit", "Seriennummer", "Prüfer", "Displaytyp", "Schnittstelle",
                                "Ergebnis", "Befund", "Fehlgeschlagene Prüfungen", "Version"});
}

std::string SeriesCsvLine(const SeriesEntry& e) {
  return Line({e.Time, e.Serial, e.Tester, e.Profile, e.Link, e.Result, e.Verdict, e.FailedChecks,
               e.Version});
}

std::string FailedChecks(const ModuleTestResult& result) {
  std::string all;
  for (int c = 0; c < 2; ++c) {
    std::string failed;
    for (const CheckRow& row : CheckRows(result.SelfTest.Controllers[c])) {
      if (row.Outcome == "Fehler") {
        failed += (failed.empty() ? "" : ", ") + row.Check;
      }
    }
    if (result.Endurance && result.Endurance->Errors[c] > 0) {
      failed += (failed.empty() ? "" : ", ") + std::string("Dauertest");
    }
    if (!failed.empty()) {
      all += (all.empty() ? "" : "; ") + ControllerName(c) + ": " + failed;
    }
  }
  return all;
}

std::string NextSerial(const std::string& serial) {
  std::size_t end = serial.size();
  // Only the last group of digits counts, and what follows it is kept: "LCD-0099b" becomes
  // "LCD-0100b". A serial without digits is returned unchanged.
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(serial[end - 1]))) {
    --end;
  }
  if (end == 0) {
    return serial;
  }
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(serial[begin - 1]))) {
    --begin;
  }
  std::string digits = serial.substr(begin, end - begin);
  std::size_t i = digits.size();
  while (i > 0) {
    --i;
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    // A 9 turns to 0 and carries to the left. If the carry runs out of digits the number grows:
    // "99" becomes "100".
    digits[i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
    }
  }
  return serial.substr(0, begin) + digits + serial.substr(end);
}

std::string ReportFileStem(const std::string& serial, const std::string& isoTime) {
  std::string stem = (serial.empty() ? std::string("ohne-Nummer") : serial) + "-" + isoTime;
  for (char& ch : stem) {
    // Where char is signed, the bytes of an umlaut are negative and would pass for control
    // characters below 0x20; the cast keeps them.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' ||
        ch == '"' || ch == '<' || ch == '>' || ch == '|' || byte == 0x7F) {
      ch = '-';
    }
  }
  // A leading dot would hide the file on Unix-like systems. The stem is never empty here, as it
  // holds at least the "-".
  if (stem.front() == '.') {
    stem.front() = '_';
  }
  // Far below any file system's limit, room for "-99.json".
  if (stem.size() > 200) {
    stem.resize(200);
  }
  return stem;
}

SeriesLogWritten WriteSeriesLog(const std::filesystem::path& folder, const SeriesEntry& entry,
                                const std::string& textReport, const std::string& jsonReport) {
  SeriesLogWritten written;
  written.Csv = folder / kSeriesLogName;
  if (!AppendLine(written.Csv, SeriesCsvHeader(), SeriesCsvLine(entry), written.Error)) {
    written.Failed = written.Csv;
    return written;
  }
  const std::string stem = ReportFileStem(entry.Serial, entry.Time);
  // A second test of the same module within the same second: another name.
  std::string name = stem;
  // Either file being there moves both to the next name, so a text and its JSON always share one
  // stem.
  for (int n = 2; std::filesystem::exists(folder / (name + ".txt")) ||
                  std::filesystem::exists(folder / (name + ".json"));
       ++n) {
    name = stem + "-" + std::to_string(n);
  }
  written.Text = folder / (name + ".txt");
  written.Json = folder / (name + ".json");
  for (const auto& [file, bytes] :
       {std::pair{written.Text, &textReport}, std::pair{written.Json, &jsonReport}}) {
    if (!ReplaceFileAtomically(file, *bytes, written.Error)) {
      written.Failed = file;
      return written;
    }
  }
  return written;
}

}  // namespace lcdbench
