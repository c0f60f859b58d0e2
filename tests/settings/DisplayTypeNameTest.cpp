// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/DisplayTypeName.h"
#include "tests/settings/CaseLabel.h"

namespace lcdbench {
namespace {

using Problem = DisplayTypeNameProblem;

// One row of the table: the name to check, the name the type has now (nullopt for a new type) and
// the expected verdict. The same name can appear twice with different own names: "16X2" is Taken
// for a new type but None for the type already called "16x2".
struct NameCase {
  std::string name;
  std::optional<std::string> ownName;
  Problem expected;
};

// GoogleTest finds this by argument-dependent lookup and puts the result into the test listing.
// Names here hold line feeds and a NUL byte, so they go through CaseLabel: "a\nb" prints as
// "a_x0Ab", and the empty name as "empty".
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << testing::CaseLabel(c.name);
}

// Names already in use. "Gro\xDF" is a single-byte Windows-1252 spelling, so rows against it must
// use the same byte.
const std::vector<std::string> kListed = {"16x2", "Gro\xDF", "WD-C2704M-1HNN"};

class DisplayTypeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayTypeNameTest, Checks) {
  const NameCase& c = GetParam();
  // The optional type is spelled out because the two branches have no common type otherwise. The
  // view points into the parameter, which outlives the check.
  const std::optional<std::string_view> own =
      c.ownName ? std::optional<std::string_view>(*c.ownName) : std::nullopt;
  EXPECT_EQ(CheckDisplayTypeName(c.name, kListed, own), c.expected);
}

// Test names come from the index because GoogleTest needs unique names and "16X2" and "16x2" would
// repeat or contain signs it does not accept. The row with USERDEFCHARS as its own name shows that
// a type's own name does not lift the reservation.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTypeNameTest,
    ::testing::Values(NameCase{"", std::nullopt, Problem::Missing},
                      NameCase{"COMMON", std::nullopt, Problem::Reserved},
                      NameCase{"common", std::nullopt, Problem::Reserved},
                      NameCase{"UserdefChars", std::nullopt, Problem::Reserved},
                      NameCase{"USERDEFCHARS", "USERDEFCHARS", Problem::Reserved},
                      NameCase{"16X2", std::nullopt, Problem::Taken},
                      NameCase{"gro\xDF", std::nullopt, Problem::Taken},
                      NameCase{"GRO\xDF", "16x2", Problem::Taken},  // another's name
                      NameCase{"[16x2", std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{"a]b", std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{"a=b", std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{"a\nb", std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{"a\rb", std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{std::string("a\0b", 3), std::nullopt, Problem::ForbiddenCharacter},
                      NameCase{" a", std::nullopt, Problem::OuterBlank},
                      NameCase{"a ", std::nullopt, Problem::OuterBlank},
                      NameCase{"\ta", std::nullopt, Problem::OuterBlank},
                      // Accepted: new names, its own name, its own in other letter case,
                      // blanks and other signs inside.
                      NameCase{"20x4 blau", std::nullopt, Problem::None},
                      NameCase{"16x2", "16x2", Problem::None},
                      NameCase{"16X2", "16x2", Problem::None},
                      NameCase{"WD-C2704M-1HNN (2)", std::nullopt, Problem::None},
                      NameCase{"; a # b", std::nullopt, Problem::None},
                      NameCase{"COMMON2", std::nullopt, Problem::None}),
    [](const auto& info) { return "n" + std::to_string(info.index); });

}  // namespace
}  // namespace lcdbench
