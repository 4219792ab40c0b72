/*
 * Covers the clock's two readings, clock_text for a stamp and unix_now for whole seconds, and the
 * waits that pump_delay and wait_us perform. ManualClock moves only when told to, so its results
 * are compared exactly, while SystemClock is held to bounds because real time passes. Both kinds
 * must let pending Qt events run during a pumped wait. Tests that depend on the machine's zone fix
 * it first.
 */
#include "core/clock.h"

#include "fixed_time_zone.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

namespace railmate {
namespace {

TEST(ClockText, FormatsLocalTimeOfGameTimeWithTwoDigitParts) {
  const FixedTimeZone zone(kChinaZone);
  const ManualClock clock;
  // The offset is how far the server runs ahead and is subtracted before formatting: 3600 ahead
  // less 3600 gives 14:05:09 again, and 90 behind is added back. A time no calendar can hold gives
  // empty text.
  const struct {
    const char* name;
    int64_t game_time;
    int32_t offset;
    const char* expected;
  } cases[] = {
      {"second_past_midnight", 1767542401, 0, "01-05 00:00:01"},
      {"single_digit_parts", 1788566587, 0, "09-05 08:03:07"},
      {"end_of_year", 1798732799, 0, "12-31 23:59:59"},
      {"server_ahead", 1791007509 + 3600, 3600, "10-03 14:05:09"},
      {"server_behind", 1791007509 - 90, -90, "10-03 14:05:09"},
      {"epoch", 0, 0, "01-01 08:00:00"},
      {"before_epoch", -1, 0, "01-01 07:59:59"},
      {"beyond_any_calendar", std::numeric_limits<int64_t>::max(), 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clock_text(clock, c.game_time, c.offset), c.expected) << c.name;
  }
}

TEST(ClockText, FollowsTheMachinesZone) {
  const FixedTimeZone zone("UTC0");
  // The same instant as the first row above, eight hours earlier on the wall, which also moves it
  // back to the previous day.
  EXPECT_EQ(clock_text(ManualClock(), 1767542401, 0), "01-04 16:00:01");
}

// A manual clock can carry a zone of its own, so stamps in tests do not hang on the machine's.
TEST(ClockText, UsesTheLocalTimeOfItsClock) {
  const FixedTimeZone zone("UTC0");
  ManualClock clock;
  // The clock's own offset wins over the machine's zone until it is cleared with nullopt below.
  clock.set_utc_offset(8 * 3600);
  EXPECT_EQ(clock_text(clock, 1767542401, 0), "01-05 00:00:01");
  EXPECT_EQ(clock_text(clock, std::numeric_limits<int64_t>::max(), 0), "");
  // Taking an offset of 1 from the smallest value would overflow, so this too must end in empty
  // text.
  EXPECT_EQ(clock_text(clock, std::numeric_limits<int64_t>::min(), 1), "");
  clock.set_utc_offset(std::nullopt);
  EXPECT_EQ(clock_text(clock, 1767542401, 0), "01-04 16:00:01");
}

TEST(UnixNow, CountsWholeSecondsOfTheClock) {
  // Milliseconds round down, not toward zero: -1 ms belongs to second -1, and 999 ms never reach
  // the next second.
  const struct {
    int64_t now_ms;
    int64_t expected;
  } cases[] = {{1'700'000'000'000, 1'700'000'000}, {1'700'000'000'999, 1'700'000'000}, {0, 0}, {-1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(unix_now(ManualClock(c.now_ms)), c.expected) << c.now_ms;
  }
}

TEST(UnixNow, SystemClockIsTheRealTime) {
  const SystemClock clock;
  const auto real =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The two readings may fall on either side of a second's edge, hence the tolerance of one.
  EXPECT_NEAR(static_cast<double>(unix_now(clock)), static_cast<double>(real), 1.0);
}

TEST(ManualClock, WaitsAdvanceTimeExactlyAndDispatchPendingEvents) {
  ManualClock clock(1'000'000);
  int dispatched = 0;
  // A queued call runs only when events are handled, so the counter shows whether the wait
  // dispatched them.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { ++dispatched; }, Qt::QueuedConnection);

  pump_delay(clock, 0);
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(clock.now_ms(), 1'000'000);

  for (int i = 0; i < 1000; ++i) {
    pump_delay(clock, 500);  // half milliseconds add up, none is lost
  }
  EXPECT_EQ(clock.now_ms(), 1'000'500);

  // A negative wait counts as none and must not turn time back; set_ms below may.
  pump_delay(clock, -5);
  EXPECT_EQ(clock.now_ms(), 1'000'500);

  clock.advance_ms(2'500);
  EXPECT_EQ(clock.now_ms(), 1'003'000);
  clock.set_ms(42);
  EXPECT_EQ(clock.now_ms(), 42);
}

TEST(SystemClockWait, ZeroOnlyDispatchesWhatIsPending) {
  SystemClock clock;
  bool dispatched = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { dispatched = true; }, Qt::QueuedConnection);
  const auto start = std::chrono::steady_clock::now();
  pump_delay(clock, 0);
  EXPECT_TRUE(dispatched);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// The wait itself is what is tested here, so it takes real time; kept short.
TEST(SystemClockWait, KeepsTimersRunningAndLastsAtLeastTheWait) {
  SystemClock clock;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  const auto start = std::chrono::steady_clock::now();
  pump_delay(clock, 60'000);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::microseconds(60'000));
  // A 5 ms timer could tick about twelve times in 60 ms; asking for three leaves room for a busy
  // machine.
  EXPECT_GE(ticks, 3);
}

TEST(SystemClockWait, WorksOnAThreadQtDidNotStart) {
  SystemClock clock;
  std::chrono::steady_clock::duration waited{};
  // A plain std::thread rather than a QThread, so the wait cannot count on Qt having set the
  // thread up. The join makes it sound to read waited afterwards.
  std::thread worker([&] {
    const auto start = std::chrono::steady_clock::now();
    clock.wait_us(20'000);
    waited = std::chrono::steady_clock::now() - start;
  });
  worker.join();
  EXPECT_GE(waited, std::chrono::microseconds(20'000));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace railmate
