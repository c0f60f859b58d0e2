// SPDX-License-Identifier: GPL-3.0-or-later
// Every field of two profiles compared, each with its own message.
#pragma once

#include <gtest/gtest.h>

#include "display/DisplayProfile.h"

namespace lcdbench::testing {

inline void ExpectSameProfile(const DisplayProfile& actual, const DisplayProfile& expected) {
  EXPECT_EQ(actual.DisplayType, expected.DisplayType);
  EXPECT_EQ(actual.TxtResX, expected.TxtResX);
  EXPECT_EQ(actual.TxtResY, expected.TxtResY);
  EXPECT_EQ(actual.DispInit, expected.DispInit);
  EXPECT_EQ(actual.CharAdr, expected.CharAdr);
  EXPECT_EQ(actual.CharCtrl, expected.CharCtrl);
  EXPECT_EQ(actual.Texts, expected.Texts);
}

}  // namespace lcdbench::testing
