/*
 * Tests the pause a retry loop makes after each failure, first as plain arithmetic, then on a
 * clock, then in a real loop against a server that drops each connection. The first three failures
 * wait for the loop's own pause; from the fourth on it doubles up to 30 seconds. after_failure
 * counts the failure, waits on the clock and reports whether a stop cut the wait short, which is
 * the loop's sign to end.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/clock.h"
#include "http_server.h"
#include "net/http_client.h"
#include "quit_probe.h"
#include "session/retry_pause.h"

namespace railmate {
namespace {

// With a pause of 1,000 µs the 17th failure gives 1,000 × 2^14 = 16,384,000, and the 18th would
// give 32,768,000 and is held at 30,000,000. A pause of 0 cannot double, so it starts at 1,000 on
// the fourth failure and runs one step behind. A thousand failures show that the doubling does not
// overflow.
TEST(RetryPause, KeepsTheLoopsPauseThenDoublesUpTo30Seconds) {
  const RetryPause ms(1'000);
  const RetryPause none(0);
  struct Case {
    int failures;
    int64_t ms_pause, no_pause;
  };
  for (const Case& c :
       {Case{1, 1'000, 0}, Case{3, 1'000, 0}, Case{4, 2'000, 1'000}, Case{5, 4'000, 2'000}, Case{6, 8'000, 4'000},
        Case{17, 16'384'000, 8'192'000}, Case{18, 30'000'000, 16'384'000}, Case{19, 30'000'000, 30'000'000},
        Case{1'000, 30'000'000, 30'000'000}}) {
    SCOPED_TRACE(c.failures);
    EXPECT_EQ(ms.pause_us(c.failures), c.ms_pause);
    EXPECT_EQ(none.pause_us(c.failures), c.no_pause);
  }
}

TEST(RetryPause, WaitsOnTheClock) {
  ManualClock clock;
  RetryPause pause(0);
  const int64_t start = clock.now_ms();
  for (int i = 0; i < 5; ++i) pause.after_failure(clock);
  EXPECT_EQ(clock.now_ms() - start, 3);  // 0, 0, 0, 1, 2 ms
}

using namespace std::chrono_literals;

using probe::kModes;
using probe::Mode;

TEST(RetryPause, StopEndsALongPausePromptly) {
  for (const Mode& mode : kModes) {
    StopSource stop;
    SystemClock clock(stop);
    RetryPause pause(0);
    // Uses up the three failures that do not wait, so the measured part starts with the growing
    // pauses.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pause.after_failure(clock), WaitResult::Done);
    std::optional<probe::AfterExit> exited;
    if (mode.after_exit) exited.emplace();
    WaitResult result = WaitResult::Done;
    const probe::Measured took = probe::measure([&] {
      const probe::StopLater later(stop, 100ms);
      // The pauses run 1, 2, 4, 8, 16, 32 ms, 63 in all, and the next lasts 64, so the stop at 100
      // ms should land in the middle of a wait.
      while ((result = pause.after_failure(clock)) == WaitResult::Done) {}
    });
    EXPECT_EQ(result, WaitResult::Stopped) << mode.name;
    EXPECT_LT(took.wall, 700ms) << mode.name;
    // A wait that spun instead of sleeping would show up here as processor time.
    EXPECT_LT(took.cpu, 50ms) << mode.name;
  }
}

// A loop that retries an exchange the server keeps failing, as the game's loops do: the back-off
// keeps it from hammering the server and the stop ends it, with no worker left behind.
TEST(RetryPause, RetryLoopEndsOnTheStopWithNoThreadLeft) {
  sim::HttpServer server([](const sim::Request&) {
    sim::Response cut;
    // The connection is closed without a reply, so the client gets an empty body and the loop
    // counts a failure.
    cut.action = sim::Response::Action::Close;
    return cut;
  });
  for (const Mode& mode : kModes) {
    StopSource stop;
    SystemClock clock(stop);
    HttpClient http(clock);
    // Threads that the client starts on first use and then keeps must exist before the count is
    // taken, or they would look like leftovers. The recorder is cleared afterwards so that this
    // request is not taken for an attempt.
    http.http_request({server.base_url() + "/warm-up", "", "", "", ""});
    const std::size_t threads_before = probe::thread_count();
    server.recorder().clear();
    std::optional<probe::AfterExit> exited;
    if (mode.after_exit) exited.emplace();
    RetryPause pause(1'000);
    int attempts = 0;
    const probe::Measured took = probe::measure([&] {
      const probe::StopLater later(stop, 500ms);
      for (;;) {
        ++attempts;
        const HttpReply reply = http.http_request_bytes({server.base_url() + "/retry", "", "", "", ""});
        // A stop can arrive during the exchange or during the pause, so both results are checked.
        if (reply.result == WaitResult::Stopped || !reply.body.empty()) break;
        if (pause.after_failure(clock) == WaitResult::Stopped) break;
      }
    });
    EXPECT_TRUE(stop.requested());
    EXPECT_GE(took.wall, 490ms) << mode.name;
    EXPECT_LT(took.wall, 1500ms) << mode.name;
    // The pauses add up to 257 ms after ten failures and the next one lasts 256, so about eleven
    // attempts fit into the 500 ms.
    EXPECT_LT(attempts, 30) << mode.name;  // 1 ms pauses doubling from the fourth failure on
    EXPECT_LT(took.cpu, 250ms) << mode.name;
    // The last attempt may have been stopped before it was sent.
    EXPECT_GE(server.recorder().size() + 1, static_cast<std::size_t>(attempts)) << mode.name;
    EXPECT_LE(server.recorder().size(), static_cast<std::size_t>(attempts)) << mode.name;
    EXPECT_EQ(probe::thread_count(), threads_before) << mode.name;
  }
}

}  // namespace
}  // namespace railmate
