// SPDX-License-Identifier: GPL-3.0-or-later
// A link as written on the command line, for filling the link dialog; a
// text that does not parse fails the test with its reason.
#pragma once

#include <gtest/gtest.h>

#include "bus/LinkText.h"
#include "ui/LinkProblemText.h"

namespace lcdbench {

inline LinkSettings Parsed(const char* text) {
  const LinkParse parse = ParseLinkText(text);
  EXPECT_TRUE(parse.Settings) << text << ": " << LinkErrorText(parse.Error).toStdString();
  return parse.Settings.value_or(LinkSettings{});
}

}  // namespace lcdbench
