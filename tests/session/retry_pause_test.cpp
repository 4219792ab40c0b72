#include <gtest/gtest.h>

#include "core/clock.h"
#include "session/retry_pause.h"

namespace railmate {
namespace {

TEST(RetryPause, KeepsTheLoopsPauseThenDoublesUpTo30Seconds) {
  const RetryPause ms(1'000);
  const RetryPause none(0);
  struct Case {
    int failures;
    int64_t ms_pause, no_pause;
  };
  for (const Case& c : {Case{1, 1'000, 0}, Case{3, 1'000, 0}, Case{4, 1'000, 1'000}, Case{5, 2'000, 2'000},
                        Case{6, 4'000, 4'000}, Case{18, 16'384'000, 16'384'000}, Case{19, 30'000'000, 30'000'000},
                        Case{1'000, 30'000'000, 30'000'000}}) {
    SCOPED_TRACE(c.failures);
    EXPECT_EQ(ms.pause_us(c.failures), c.ms_pause);
    EXPECT_EQ(none.pause_us(c.failures), c.no_pause);
  }
}

TEST(RetryPause, WaitsOnTheClockUntilTheStop) {
  ManualClock clock;
  StopSource stop;
  RetryPause pause(0);
  const int64_t start = clock.now_ms();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pause.after_failure(clock, stop), WaitResult::Done);
  EXPECT_EQ(clock.now_ms() - start, 3);  // 0, 0, 0, 1, 2 ms
  stop.request();
  EXPECT_EQ(pause.after_failure(clock, stop), WaitResult::Stopped);
  EXPECT_EQ(clock.now_ms() - start, 3);
}

}  // namespace
}  // namespace railmate
