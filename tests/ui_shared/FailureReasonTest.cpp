// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons a user reads when a file cannot be written.
#include <gtest/gtest.h>

#include <cerrno>

#include "settings/FileAccess.h"
#include "ui/FailureReason.h"

namespace lcdbench {
namespace {

// Checks the German wording for an error code, and how that wording is attached to a sentence. The
// table mixes two sources, the program's own FileError values and errno numbers wrapped by System,
// and sends both through the same comparison.
struct ReasonCase {
  const char* name;
  std::error_code error;
  const char* words;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
  *os << c.name;
}

// The generic category makes the value count as an errno number. An error_code is equal to another
// only if the category matches too, so a FileError with the same number stays distinct.
std::error_code System(int value) {
  return {value, std::generic_category()};
}

class FailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(FailureReasonTest, IsWordedInGerman) {
  EXPECT_EQ(FailureReason(GetParam().error).toStdString(), GetParam().words);
}

// A number without wording of its own must still be shown, as 9999 is in "Systemfehler 9999".
INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasonTest,
    ::testing::Values(
        ReasonCase{"ReadOnlyFile", make_error_code(FileError::ReadOnlyFile),
                   "Datei ist schreibgeschützt"},
        ReasonCase{"FolderNotWritable", make_error_code(FileError::FolderNotWritable),
                   "Ordner ist schreibgeschützt"},
        ReasonCase{"TooLarge", make_error_code(FileError::TooLargeToRead),
                   "Datei ist größer als 256 MiB"},
        ReasonCase{"ShippedFileUnreadable", make_error_code(FileError::ShippedFileUnreadable),
                   "die mitgelieferte Einstellungsdatei kann nicht gelesen werden"},
        ReasonCase{"DiskFull", System(ENOSPC), "Datenträger ist voll"},
        ReasonCase{"SizeLimit", System(EFBIG), "Datei ist größer, als ulimit -f erlaubt"},
        ReasonCase{"ReadOnlyMount", System(EROFS), "Dateisystem ist nur lesbar eingehängt"},
        ReasonCase{"NoFolder", System(ENOENT), "Ordner gibt es nicht"},
        ReasonCase{"NoReader", System(ENXIO), "niemand liest aus der Pipe, oder das Gerät fehlt"},
        ReasonCase{"Unknown", System(9999), "Systemfehler 9999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WithReasonTest, AddsTheReasonInBracketsAndNothingWithoutOne) {
  EXPECT_EQ(WithReason(QStringLiteral("nach x kann nicht geschrieben werden"), System(ENOSPC))
                .toStdString(),
            "nach x kann nicht geschrieben werden (Datenträger ist voll)");
  // A default error_code has the value 0, which means no error: the text must come back unchanged,
  // without empty brackets.
  EXPECT_EQ(WithReason(QStringLiteral("Text"), {}).toStdString(), "Text");
}

}  // namespace
}  // namespace lcdbench
