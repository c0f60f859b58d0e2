// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SelfTestOptions.h"

#include <charconv>
#include <chrono>

#include "app/ArgumentText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Defines the options that extend --selftest and turns their parsed values into SelfTestOptions.
// One SelfTestOptionSet serves both steps: its options must be known to the parser, and
// ReadSelfTestOptions later queries the parser with the same set. That function checks
// combinations before values and returns at the first fault. ParseTestDuration only gives no value
// on bad input, so its caller words the message.
constexpr long long kMostRounds = 100'000'000;
constexpr Clock::Duration kLongest = std::chrono::hours(24 * 30);

}  // namespace

// The last character is the unit and the rest must be the number, so "90s" splits into 90 and s.
// No unit is assumed: "90" is read as 9 with the unit '0', which the switch refuses.
std::optional<Clock::Duration> ParseTestDuration(std::string_view text) {
  if (text.size() < 2) {
    return std::nullopt;
  }
  const char unit = text.back();
  long long count = 0;
  const std::string_view digits = text.substr(0, text.size() - 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // The end check refuses leftovers: "1.5h" stops at the point. A minus sign is parsed, so "-5s"
  // is caught by count < 1.
  if (ec != std::errc() || end != digits.data() + digits.size() || count < 1 ||
      count > 30LL * 24 * 3600) {
    return std::nullopt;
  }
  Clock::Duration duration{};
  switch (unit) {
    case 's':
      duration = std::chrono::seconds(count);
      break;
    case 'm':
      duration = std::chrono::minutes(count);
      break;
    case 'h':
      duration = std::chrono::hours(count);
      break;
    default:
      return std::nullopt;
  }
  // The bound on count ignores the unit, so longer units need this check: 721h passes there as 721
  // but exceeds the 720 hours allowed here.
  if (duration > kLongest) {
    return std::nullopt;
  }
  return duration;
}

// Fills SelfTestOptionSet by position. All its fields have one type, so a changed order would
// still compile and silently swap options. Those with a value name take a value; --reserve has
// none and is a plain switch.
SelfTestOptionSet MakeSelfTestOptions() {
  return {
      QCommandLineOption(QStringLiteral("repeat"),
                         Text("Mit --selftest: danach ein Dauertest über <n> Runden (jede Runde "
                              "schreibt und liest DDRAM und CGRAM beider Controller)."),
                         QStringLiteral("n")),
      QCommandLineOption(QStringLiteral("for"),
                         Text("Mit --selftest: danach ein Dauertest, der <dauer> lang läuft, "
                              "z. B. 90s, 10m, 2h."),
                         QStringLiteral("dauer")),
      QCommandLineOption(QStringLiteral("reserve"),
                         Text("Mit --selftest: misst die Zeitreserve (die kürzeste Wartezeit nach "
                              "Schreiben und Löschen, bei der noch jedes Byte ankommt).")),
      QCommandLineOption(QStringLiteral("report"),
                         Text("Mit --selftest: schreibt den Bericht nach <datei> statt auf die "
                              "Standardausgabe (endet mit 5, wenn das nicht geht; der Bericht "
                              "steht dann auf der Standardausgabe)."),
                         QStringLiteral("datei")),
      QCommandLineOption(QStringLiteral("report-format"),
                         Text("Mit --selftest: der Bericht als text (die Vorgabe) oder json."),
                         QStringLiteral("format")),
  };
}

// Accepted values go into `out` at once, so after a non-empty return it may be partly filled: a
// good --repeat stays set when --report-format is then refused.
QString ReadSelfTestOptions(const QCommandLineParser& parser, const SelfTestOptionSet& set,
                            bool selfTest, SelfTestOptions& out) {
  for (const QCommandLineOption& option : set.All()) {
    if (parser.isSet(option) && !selfTest) {
      return Text("--") + option.names().first() + Text(" gilt nur mit --selftest");
    }
  }
  if (parser.isSet(set.Repeat) && parser.isSet(set.For)) {
    return Text("--repeat und --for schließen einander aus: entweder Runden oder eine Dauer");
  }
  if (parser.isSet(set.Repeat)) {
    const QString value = parser.value(set.Repeat);
    bool ok = false;
    const long long rounds = value.toLongLong(&ok);
    // toLongLong skips surrounding white space, so the trimmed comparison is what refuses " 5".
    if (!ok || rounds < 1 || rounds > kMostRounds || value.trimmed() != value) {
      return Text("ungültiger Wert \"") + value +
             Text("\" für --repeat; erlaubt ist eine ganze Zahl von 1 bis 100000000");
    }
    out.Plan.Endurance.Until = EndurancePlan::Limit::Rounds;
    // The cast loses nothing, as kMostRounds is below the largest 32-bit int. The message above
    // spells out the same limit and must change with it.
    out.Plan.Endurance.Rounds = static_cast<int>(rounds);
  }
  if (parser.isSet(set.For)) {
    const QString value = parser.value(set.For);
    const std::optional<Clock::Duration> duration = ParseTestDuration(value.toStdString());
    if (!duration) {
      return Text("ungültiger Wert \"") + value +
             Text(
                 "\" für --for; erlaubt ist eine ganze Zahl mit s, m oder h, z. B. 90s, 10m, "
                 "2h (höchstens 30 Tage)");
    }
    out.Plan.Endurance.Until = EndurancePlan::Limit::Duration;
    out.Plan.Endurance.Duration = *duration;
  }
  out.Plan.Reserve = parser.isSet(set.Reserve);
  if (parser.isSet(set.Report)) {
    const QString file = parser.value(set.Report);
    if (file.isEmpty()) {
      return Text("--report braucht einen Dateinamen");
    }
    out.ReportFile = std::filesystem::path(EncodeArgument(file));
  }
  if (parser.isSet(set.Format)) {
    const QString format = parser.value(set.Format);
    if (format == QStringLiteral("text")) {
      out.Format = ReportFormat::Text;
    } else if (format == QStringLiteral("json")) {
      out.Format = ReportFormat::Json;
    } else {
      return Text("ungültiger Wert \"") + format +
             Text("\" für --report-format; erlaubt sind: text, json");
    }
  }
  return {};
}

}  // namespace lcdbench
