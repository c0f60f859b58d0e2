// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port's tracing decorator: every access reaches the backend
// unchanged and the hub in order, with its time; without a listener it
// costs not even a clock read.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bus/TraceEvents.h"
#include "bus/lpt/NullPortIo.h"
#include "bus/lpt/TracingPortIo.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Keeps a copy of each port event, so that its fields can be examined after the access has
// returned.
struct PortEvents final : TraceListener {
  std::vector<PortAccessEvent> Events;
  void Take(const PortAccessEvent& event) override { Events.push_back(event); }
};

TEST(TracingPortIo, HandsEveryAccessToTheHubInOrderAndForwardsIt) {
  FakeClock clock;
  // Starting away from zero keeps a real time stamp from looking like a default one.
  clock.Current = 2h;
  RecordingPortIo inner;
  // The scripted value differs from the 0x00 of an idle read, so it can only have come from the
  // backend.
  inner.ScriptRead(0x378, 0x80);
  TraceHub hub(clock);
  PortEvents seen;
  hub.Attach(seen);
  TracingPortIo trace(inner, hub);
  trace.PortWriteByte(0x37A, 0x0B);
  EXPECT_EQ(trace.PortReadByte(0x378), 0x80);
  ASSERT_EQ(seen.Events.size(), 2u);
  EXPECT_FALSE(seen.Events[0].Read);
  EXPECT_EQ(seen.Events[0].Port, 0x37A);
  EXPECT_EQ(seen.Events[0].Value, 0x0B);
  EXPECT_EQ(seen.Events[0].At, 2h);
  EXPECT_TRUE(seen.Events[1].Read);
  EXPECT_EQ(seen.Events[1].Value, 0x80) << "the value the backend answered";
  // The clock moves on by its default step of 1 us at each reading. The first event got 2h, so a
  // second reading anywhere in the first access would put this one later than 2h + 1us.
  EXPECT_EQ(seen.Events[1].At, 2h + 1us) << "one clock read per access";
  EXPECT_EQ(inner.Accesses, (std::vector<RecordedAccess>{RecordedAccess::W(0x37A, 0x0B),
                                                         RecordedAccess::R(0x378, 0x80)}));
}

// Every test of the bus's timing runs through the decorator in the program:
// with nothing attached it must not move a fake clock on.
TEST(TracingPortIo, WithoutAListenerReadsNoClock) {
  FakeClock clock;
  RecordingPortIo inner;
  TraceHub hub(clock);
  TracingPortIo trace(inner, hub);
  trace.PortWriteByte(0x378, 0x41);
  trace.PortReadByte(0x378);
  // Each reading would have moved the clock on, so a clock still at zero proves that there was
  // none, although both accesses reached the backend.
  EXPECT_EQ(clock.Current, FakeClock::Duration{});
  EXPECT_EQ(inner.Accesses.size(), 2u);
}

TEST(TracingPortIo, IsDescribedAsTheBackendItTraces) {
  // A minimal backend with a description of its own, so the answer below can only have been passed
  // through and does not come from the decorator.
  struct Named final : PortIo {
    void PortWriteByte(std::uint16_t, std::uint8_t) override {}
    std::uint8_t PortReadByte(std::uint16_t) override { return 0; }
    bool PortDriverStarted() const override { return true; }
    AccessPoint Describe() const override { return {AccessBackend::Ppdev, "/dev/parport1", 0}; }
  } named;
  FakeClock clock;
  TraceHub hub(clock);
  TracingPortIo trace(named, hub);
  EXPECT_EQ(trace.Describe(), (AccessPoint{AccessBackend::Ppdev, "/dev/parport1", 0}));
}

TEST(TracingPortIo, ReportsTheInnerBackendsStateAndFollowsANewOne) {
  AccessFailure reason;
  reason.What = AccessFailure::Step::Unavailable;
  // The reason given here must come out of the decorator unchanged, along with the null backend's
  // "not started" and its ready answer to reads.
  NullPortIo none(reason);
  FakeClock clock;
  TraceHub hub(clock);
  TracingPortIo trace(none, hub);
  EXPECT_FALSE(trace.PortDriverStarted());
  EXPECT_EQ(trace.Failure(), reason);
  EXPECT_EQ(trace.PortReadByte(0x378), 0x00);

  RecordingPortIo inner;
  // The decorator stays in place and only its target changes, so whoever holds it need not be
  // told. State and base selection follow the new backend from here on.
  trace.SetInner(inner);
  EXPECT_TRUE(trace.PortDriverStarted());
  trace.UseBase(0x278);
  EXPECT_EQ(inner.Bases, std::vector<std::uint16_t>{0x278});
}

TEST(NullPortIoTest, WritesGoNowhereAndReadsAnswerReady) {
  NullPortIo none;
  // 0x80 is the busy bit. Reading 0x00 afterwards shows that nothing is kept, so a program without
  // a port does not wait for a flag that cannot clear.
  none.PortWriteByte(0x378, 0x80);
  EXPECT_EQ(none.PortReadByte(0x378), 0x00);
  EXPECT_EQ(none.PortReadByte(0x77A), 0x00);
  EXPECT_FALSE(none.PortDriverStarted());
  // Without a reason passed to the constructor there is no failure to report; with one, it is
  // handed back as given.
  EXPECT_EQ(none.Failure(), std::nullopt);
  AccessFailure reason;
  reason.Of = AccessFailure::Backend::Direct;
  reason.What = AccessFailure::Step::Unavailable;
  EXPECT_EQ(NullPortIo(reason).Failure(), reason);
}

}  // namespace
}  // namespace lcdbench
