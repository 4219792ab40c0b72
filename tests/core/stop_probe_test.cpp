// The quit probe: once the stop is requested every wait ends promptly and says so, a worker is
// waited for until it has ended, and none of this relies on the application's event loops, which
// all return at once after QCoreApplication::exit().
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "core/clock.h"
#include "core/threads.h"
#include "quit_probe.h"

namespace railmate {
namespace {

using namespace std::chrono_literals;

using probe::kModes;
using probe::Mode;

// The wait would last ten seconds, but the stop comes after about 100 ms. The wall time shows that
// the wait neither returned early nor ran on, and the CPU time tells a blocked wait from a busy
// loop.
TEST(StopProbe, ClockWaitEndsPromptlyWithoutSpinning) {
  for (const Mode& mode : kModes) {
    StopSource stop;
    SystemClock clock(stop);
    std::optional<probe::AfterExit> exited;
    if (mode.after_exit) exited.emplace();
    // Starts as the value that is not expected, so the check cannot pass unless the wait assigns
    // its result.
    WaitResult result = WaitResult::Done;
    const probe::Measured took = probe::measure([&] {
      // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
      // the wait begins.
      const probe::StopLater later(stop, 100ms);
      result = pump_delay(clock, 10'000'000);
    });
    EXPECT_EQ(result, WaitResult::Stopped) << mode.name;
    EXPECT_GE(took.wall, 90ms) << mode.name;
    EXPECT_LT(took.wall, 600ms) << mode.name;
    EXPECT_LT(took.cpu, 50ms) << mode.name;
    EXPECT_EQ(clock.wait_us(1'000'000), WaitResult::Stopped) << "a stopped clock waits no more";
  }
}

// This clock has no stop source, so the full 200 ms must pass even after the exit.
TEST(StopProbe, ClockWaitLastsItsLengthAfterExit) {
  SystemClock clock;
  const probe::AfterExit exited;
  WaitResult result = WaitResult::Stopped;
  const probe::Measured took = probe::measure([&] { result = clock.wait_us(200'000); });
  EXPECT_EQ(result, WaitResult::Done);
  EXPECT_GE(took.wall, 200ms);
  EXPECT_LT(took.cpu, 50ms);
}

TEST(StopProbe, WorkerIsWaitedForUntilItHasEnded) {
  for (const Mode& mode : kModes) {
    StopSource stop;
    // Taken before anything is started and compared once the measured block has closed, so a
    // worker or helper thread left behind shows up as a higher count.
    const std::size_t threads_before = probe::thread_count();
    std::optional<probe::AfterExit> exited;
    if (mode.after_exit) exited.emplace();
    std::atomic<bool> ended{false};
    WaitResult result = WaitResult::Done;
    const probe::Measured took = probe::measure([&] {
      const probe::StopLater later(stop, 100ms);
      // Observes the stop as routines do, then takes a while to wind down.
      result = run_and_wait(stop, [&] {
        while (!stop.requested()) std::this_thread::sleep_for(1ms);
        // Puts the worker's end at about 150 ms, so a wait that returned at the stop itself, near
        // 100 ms, would find ended still false.
        std::this_thread::sleep_for(50ms);
        ended = true;
      });
      EXPECT_TRUE(ended) << mode.name << ": returned before the worker ended";
    });
    EXPECT_EQ(result, WaitResult::Stopped) << mode.name;
    EXPECT_LT(took.wall, 700ms) << mode.name;
    EXPECT_LT(took.cpu, 50ms) << mode.name;
    EXPECT_EQ(probe::thread_count(), threads_before) << mode.name;

    // The source stays requested, so this second call must return without running its routine.
    bool ran = false;
    EXPECT_EQ(run_and_wait(stop, [&] { ran = true; }), WaitResult::Stopped);
    EXPECT_FALSE(ran) << "nothing starts after the stop";
  }
}

TEST(StopProbe, WorkerResultIsReadOnlyAfterItsEndAfterExit) {
  const StopSource stop;
  const probe::AfterExit exited;
  // A plain int is enough because run_and_wait returns Done only after the routine has ended. The
  // 200 ms sleep would make an early return read 0.
  int result = 0;
  EXPECT_EQ(run_and_wait(stop,
                         [&] {
                           std::this_thread::sleep_for(200ms);
                           result = 42;
                         }),
            WaitResult::Done);
  EXPECT_EQ(result, 42);

  std::atomic<bool> ended{false};
  // The limit of 5,000 ms is far above the routine's 100 ms, so running into it would mean the end
  // was missed.
  EXPECT_EQ(run_and_wait_limited(
                stop,
                [&] {
                  std::this_thread::sleep_for(100ms);
                  ended = true;
                },
                5'000),
            WaitResult::Done);
  EXPECT_TRUE(ended);
}

TEST(StopSubscription, CalledOnceOnRequestOrAtOnceWhenAlreadyRequested) {
  StopSource stop;
  int early = 0;
  int dropped = 0;
  int late = 0;
  const StopSource::Subscription kept = stop.on_request([&] { ++early; });
  {
    // The subscription ends with this block, before the request, so its callback must never run.
    const StopSource::Subscription gone = stop.on_request([&] { ++dropped; });
  }
  // The join puts the other thread's work before the checks, so the counters need not be atomic.
  std::thread([&] { stop.request(); }).join();
  // A repeated request must not call the subscribers again; early stays at 1.
  stop.request();
  const StopSource::Subscription after = stop.on_request([&] { ++late; });
  EXPECT_EQ(early, 1);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace railmate
