// SPDX-License-Identifier: GPL-3.0-or-later
// A broken property in a fuzz target: say which and stop, so that libFuzzer
// keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define LCDBENCH_FUZZ_CHECK(condition, what)                                                  \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", __FILE__, __LINE__, #condition, \
                   what);                                                                     \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
