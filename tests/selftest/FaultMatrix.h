// SPDX-License-Identifier: GPL-3.0-or-later
// The fault matrix: every fault the simulated module takes, over each of
// the four simulated links, with what the self-test must find, worked out
// from the wiring (a 4-bit link carries D4-D7 only; lines shorted together
// read alike; a missing enable silences its controller; R/W missing
// silences both), and seeded pairs of two faults. One table for the values
// (tests/selftest) and the words (tests/ui_selftest).
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "selftest/SelfTestResult.h"
#include "tests/selftest/SelfTestRig.h"

namespace lcdbench {

// One fault as the simulated module takes it, and what naming it means.
struct MatrixFault {
  std::string Text;  // as --sim-fault spells it
  enum class Kind { None, StuckLow, StuckHigh, Short, Enable, ReadWrite, Clock } What = Kind::None;
  int A = -1;  // the line, the first line of a short, the controller
  int B = -1;  // the second line of a short
  int Khz = 0;

  // Whether a link of `dataLines` can see it at all.
  bool Visible(int dataLines) const {
    const int first = dataLines == 4 ? 4 : 0;
    switch (What) {
      case Kind::StuckLow:
      case Kind::StuckHigh:
        return A >= first;
      case Kind::Short:
        return A >= first && B >= first;
      case Kind::Clock:
        return !InRange();
      default:
        return What != Kind::None;
    }
  }
  bool InRange() const { return Khz >= 190 && Khz <= 350; }
};

struct MatrixCase {
  std::string Name;
  RigLink Link = RigLink::ParallelPort;
  bool OneController = false;
  std::vector<MatrixFault> Faults;

  std::string FaultText() const {
    std::string text;
    for (const MatrixFault& f : Faults) {
      text += (text.empty() ? "" : ",") + f.Text;
    }
    return text;
  }
  int DataLines() const { return EightBitRig(Link) ? 8 : 4; }
  // Nothing the link can see is wrong.
  bool Healthy() const {
    for (const MatrixFault& f : Faults) {
      if (f.Visible(DataLines()) &&
          !(OneController && f.What == MatrixFault::Kind::Enable && f.A == 1)) {
        return false;
      }
    }
    return true;
  }
  bool Pair() const { return Faults.size() == 2; }
};

inline void PrintTo(const MatrixCase& c, std::ostream* out) {
  *out << c.Name;
}

inline std::vector<MatrixFault> SingleFaults() {
  using Kind = MatrixFault::Kind;
  std::vector<MatrixFault> faults;
  for (int n = 0; n < 8; ++n) {
    faults.push_back({"d" + std::to_string(n) + "=0", Kind::StuckLow, n, -1, 0});
    faults.push_back({"d" + std::to_string(n) + "=1", Kind::StuckHigh, n, -1, 0});
  }
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      faults.push_back({"d" + std::to_string(a) + "=d" + std::to_string(b), Kind::Short, a, b, 0});
    }
  }
  faults.push_back({"e1=none", Kind::Enable, 0, -1, 0});
  faults.push_back({"e2=none", Kind::Enable, 1, -1, 0});
  faults.push_back({"rw=none", Kind::ReadWrite, -1, -1, 0});
  for (int khz :
       {10, 20, 50, 100, 150, 180, 185, 190, 200, 270, 300, 350, 360, 400, 500, 1000, 1500, 2000}) {
    faults.push_back({"clock=" + std::to_string(khz) + "khz", Kind::Clock, -1, -1, khz});
  }
  return faults;
}

// Two faults that the fault list can take together: not the same line
// twice, no two clocks.
inline bool Combinable(const MatrixFault& x, const MatrixFault& y) {
  using Kind = MatrixFault::Kind;
  const auto lines = [](const MatrixFault& f) {
    std::vector<int> l;
    if (f.What == Kind::StuckLow || f.What == Kind::StuckHigh || f.What == Kind::Short) {
      l.push_back(f.A);
    }
    if (f.What == Kind::Short) {
      l.push_back(f.B);
    }
    return l;
  };
  for (int a : lines(x)) {
    for (int b : lines(y)) {
      if (a == b) {
        return false;
      }
    }
  }
  return x.Text != y.Text && !(x.What == Kind::Clock && y.What == Kind::Clock);
}

// 40 pairs, the same on every run: drawn with a fixed seed straight from
// the engine, whose sequence the standard fixes.
inline std::vector<std::pair<MatrixFault, MatrixFault>> SeededPairs() {
  std::vector<MatrixFault> pool;
  for (const MatrixFault& f : SingleFaults()) {
    if (f.What != MatrixFault::Kind::Clock || !f.InRange()) {
      pool.push_back(f);
    }
  }
  std::mt19937 draw(22);
  std::vector<std::pair<MatrixFault, MatrixFault>> pairs;
  while (pairs.size() < 40) {
    const MatrixFault& x = pool[draw() % pool.size()];
    const MatrixFault& y = pool[draw() % pool.size()];
    if (Combinable(x, y)) {
      pairs.emplace_back(x, y);
    }
  }
  return pairs;
}

inline std::string CaseName(const std::string& faults) {
  std::string name;
  for (char ch : faults) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name.empty() ? "Healthy" : name;
}

inline std::vector<MatrixCase> FaultMatrix() {
  std::vector<MatrixCase> cases;
  for (const RigLink link : kAllRigLinks) {
    const std::string prefix = RigLinkName(link);
    cases.push_back({prefix + "_Healthy", link, false, {}});
    cases.push_back({prefix + "_HealthyOneController", link, true, {}});
    cases.push_back({prefix + "_E2MissingOnOneControllerModule",
                     link,
                     true,
                     {{"e2=none", MatrixFault::Kind::Enable, 1, -1, 0}}});
    for (const MatrixFault& f : SingleFaults()) {
      cases.push_back({prefix + "_" + CaseName(f.Text), link, false, {f}});
    }
    int n = 0;
    for (const auto& [x, y] : SeededPairs()) {
      cases.push_back(
          {prefix + "_Pair" + std::to_string(n++) + "_" + CaseName(x.Text + "," + y.Text),
           link,
           false,
           {x, y}});
    }
  }
  return cases;
}

// The cases of one fault (or none).
inline std::vector<MatrixCase> SingleCases() {
  std::vector<MatrixCase> singles;
  for (const MatrixCase& c : FaultMatrix()) {
    if (!c.Pair()) {
      singles.push_back(c);
    }
  }
  return singles;
}

// Whether the result names `fault` as the matrix expects it: the line with
// its level or partner, the enable, nothing answering for R/W, the clock
// slow or fast with a figure within 10 %.
inline bool Names(const SelfTestResult& result, const MatrixFault& fault) {
  using Kind = MatrixFault::Kind;
  const LineFindings lines = result.Lines();
  const auto bit = [](int n) { return static_cast<std::uint8_t>(1u << n); };
  switch (fault.What) {
    case Kind::None:
      return true;
    case Kind::StuckLow:
      return (lines.StuckLow & bit(fault.A)) != 0;
    case Kind::StuckHigh:
      return (lines.StuckHigh & bit(fault.A)) != 0;
    case Kind::Short:
      for (const auto& pair : lines.Shorts) {
        if (pair == std::make_pair(fault.A, fault.B)) {
          return true;
        }
      }
      return false;
    case Kind::Enable:
      return result.Controllers[fault.A].Answer == Presence::Floating &&
             !result.NoControllerAnswers();
    case Kind::ReadWrite:
      return result.NoControllerAnswers();
    case Kind::Clock: {
      for (const ControllerResult& c : result.Controllers) {
        if (c.Clock.Outcome != CheckOutcome::Failed) {
          return false;
        }
        const bool slow =
            c.Clock.Rating == ClockRating::TooSlow || c.Clock.Rating == ClockRating::FarTooSlow;
        if (slow != (fault.Khz < 190) || std::abs(c.Clock.Khz - fault.Khz) > fault.Khz / 10) {
          return false;
        }
      }
      return true;
    }
  }
  return false;
}

// The self-test over the case's link with its faults.
inline SelfTestResult RunCase(const MatrixCase& c, SelfTestRig& rig) {
  if (c.OneController) {
    rig.profile = OneControllerRigProfile();
  }
  EXPECT_TRUE(rig.SetFaults(c.FaultText().c_str())) << c.FaultText();
  return rig.Run();
}

}  // namespace lcdbench
