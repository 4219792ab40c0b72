// Timers made by the clocks: the manual clock fires them in time order as a test moves time on.
#include "core/clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace railmate {
namespace {

using namespace std::chrono_literals;

struct Event {
  char what;       // 't' tick, 'S' slow timer starts, 's' slow timer's wait ended
  int64_t second;  // since the start
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) { return out << event.what << event.second; }

// A play loop in miniature: a 1 s tick that now and then pauses briefly, and a 600 s job that waits
// 5 s inside its callback while the tick goes on within that wait.
TEST(ManualClockTimers, StepsATimerDrivenLoopThroughThreeHoursInstantly) {
  constexpr int64_t kStartMs = 1'700'000'000'000;
  ManualClock clock(kStartMs);
  std::vector<Event> events;
  auto second = [&] { return (clock.now_ms() - kStartMs) / 1000; };
  int64_t misplaced_ticks = 0;
  auto tick = clock.create_timer([&] {
    if ((clock.now_ms() - kStartMs) % 1000 != 0) ++misplaced_ticks;
    events.push_back({'t', second()});
    if (second() % 100 == 50) {
      const int64_t before = clock.now_ms();
      EXPECT_EQ(clock.wait_us(300'000), WaitResult::Done);
      EXPECT_EQ(clock.now_ms(), before + 300);
    }
  });
  auto slow = clock.create_timer([&] {
    events.push_back({'S', second()});
    EXPECT_EQ(pump_delay(clock, 5'000'000), WaitResult::Done);
    events.push_back({'s', second()});
  });
  tick->start(1'000);
  slow->start(600'000);

  const auto real_start = std::chrono::steady_clock::now();
  clock.advance_ms(3 * 3600 * 1000);
  const auto real_time = std::chrono::steady_clock::now() - real_start;

  // Both fall due on every 600th second; the slow job was scheduled earlier and goes first, and the
  // ticks of its 5 s wait fire inside it. The last one's wait runs past the three hours.
  std::vector<Event> expected;
  for (int64_t s = 1; s <= 3 * 3600; ++s) {
    if (s % 600 == 0) {
      expected.push_back({'S', s});
      for (int64_t inside = s; inside <= s + 5; ++inside) expected.push_back({'t', inside});
      expected.push_back({'s', s + 5});
      s += 5;
    } else {
      expected.push_back({'t', s});
    }
  }
  EXPECT_EQ(events, expected);
  EXPECT_EQ(expected.size(), 10'805u + 2 * 18u);
  EXPECT_EQ(misplaced_ticks, 0);
  EXPECT_EQ(clock.now_ms(), kStartMs + (3 * 3600 + 5) * 1000);
  EXPECT_LT(real_time, 1s);
}

TEST(ManualClockTimers, SingleShotStopRestartAndSelfDestruction) {
  ManualClock clock(0);
  int single = 0;
  int stopped = 0;
  auto once = clock.create_timer([&] { ++single; });
  once->set_single_shot(true);
  once->start(100);
  auto never = clock.create_timer([&] { ++stopped; });
  never->start(50);
  never->stop();
  EXPECT_FALSE(never->active());

  std::unique_ptr<ClockTimer> self_ending;
  int self_fired = 0;
  self_ending = clock.create_timer([&] {
    ++self_fired;
    self_ending.reset();  // a callback may destroy its own timer
  });
  self_ending->start(10);

  EXPECT_TRUE(once->active());
  clock.advance_ms(1'000);
  EXPECT_EQ(single, 1);
  EXPECT_FALSE(once->active());
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(self_fired, 1);
  EXPECT_EQ(self_ending, nullptr);

  // Restarting counts from the restart; a zero delay fires on the next wait, even a zero one.
  once->start(0);
  EXPECT_EQ(clock.wait_us(0), WaitResult::Done);
  EXPECT_EQ(single, 2);
}

TEST(ManualClockTimers, PeriodicTimerThatFellBehindFiresOnceThenKeepsItsPeriod) {
  ManualClock clock(0);
  std::vector<int64_t> fired_at;
  bool waited = false;
  auto timer = clock.create_timer([&] {
    fired_at.push_back(clock.now_ms());
    if (!waited) {
      waited = true;
      clock.wait_us(3'500'000);  // its own due times pass meanwhile: it does not fire inside itself
    }
  });
  timer->start(1'000);
  clock.advance_ms(6'000);
  EXPECT_EQ(fired_at, (std::vector<int64_t>{1'000, 4'500, 5'500}));
}

TEST(ManualClockTimers, StopEndsWaitsAndNoTimerFiresAfterIt) {
  StopSource stop;
  ManualClock clock(stop, 0);
  int fired = 0;
  WaitResult inner = WaitResult::Done;
  auto timer = clock.create_timer([&] {
    if (++fired == 3) {
      stop.request();
      inner = clock.wait_us(1'000'000);
    }
  });
  timer->start(1'000);
  EXPECT_EQ(clock.wait_us(10'000'000), WaitResult::Stopped);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(inner, WaitResult::Stopped);
  EXPECT_EQ(clock.now_ms(), 3'000);  // the stopped waits did not move time on
  clock.advance_ms(10'000);
  EXPECT_EQ(fired, 3);
}

TEST(ManualClockTimers, FireOnlyOnTheThreadThatMadeThem) {
  ManualClock clock(0);
  int fired = 0;
  auto timer = clock.create_timer([&] { ++fired; });
  timer->start(1'000);
  std::thread([&] { clock.wait_us(5'000'000); }).join();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(clock.now_ms(), 5'000);
  EXPECT_EQ(clock.wait_us(0), WaitResult::Done);
  EXPECT_EQ(fired, 1);  // overdue: fires once, late
}

TEST(SystemClockTimers, FireFromTheEventLoopUntilTheStop) {
  StopSource stop;
  SystemClock clock(stop);
  int fired = 0;
  auto timer = clock.create_timer([&] { ++fired; });
  timer->start(5);
  EXPECT_TRUE(timer->active());
  EXPECT_EQ(clock.wait_us(100'000), WaitResult::Done);
  EXPECT_GE(fired, 3);

  stop.request();
  const int before = fired;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(2ms);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(fired, before);
}

}  // namespace
}  // namespace railmate
