#include "core/threads.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace railmate {
namespace {

using namespace std::chrono_literals;

// A routine that blocks until released. Its state is shared, so an abandoned routine can still
// be released after the test's frame has gone.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> passed{false};

  std::function<void()> routine(const std::shared_ptr<Gate>& self) {
    return [self] {
      self->opened.wait();
      self->passed = true;
    };
  }
};

// Polls without an event loop; for states a worker reaches by itself.
template <typename Condition>
bool eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

TEST(WorkerThreads, StateFollowsTheRoutineAndCloseReleasesTheHandle) {
  auto gate = std::make_shared<Gate>();
  ThreadHandle thread = start_thread(gate->routine(gate));
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread_state(thread), ThreadState::Running);

  gate->open.set_value();
  ASSERT_TRUE(eventually([&] { return thread_state(thread) == ThreadState::Finished; }));
  EXPECT_TRUE(gate->passed);

  EXPECT_TRUE(close_thread(thread));
  EXPECT_EQ(thread, nullptr);
  EXPECT_EQ(thread_state(thread), ThreadState::Unknown);
}

TEST(WorkerThreads, MissingHandleIsRefused) {
  ThreadHandle none;
  EXPECT_EQ(thread_state(none), ThreadState::Unknown);
  EXPECT_FALSE(close_thread(none));
  EXPECT_FALSE(kill_thread(none));
}

TEST(WorkerThreads, ClosingARunningThreadLetsItFinish) {
  auto gate = std::make_shared<Gate>();
  ThreadHandle thread = start_thread(gate->routine(gate));
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(close_thread(thread));
  EXPECT_EQ(thread, nullptr);

  gate->open.set_value();
  EXPECT_TRUE(eventually([&] { return gate->passed.load(); }));
}

TEST(WorkerThreads, KilledThreadRunsToItsEndDetached) {
  auto gate = std::make_shared<Gate>();
  ThreadHandle thread = start_thread(gate->routine(gate));
  ASSERT_NE(thread, nullptr);

  EXPECT_TRUE(kill_thread(thread));
  ASSERT_NE(thread, nullptr);  // killing then closing is a caller's pattern
  EXPECT_EQ(thread_state(thread), ThreadState::Running);

  gate->open.set_value();
  EXPECT_TRUE(eventually([&] { return thread_state(thread) == ThreadState::Finished; }));
  EXPECT_TRUE(kill_thread(thread));  // no effect on a finished thread
  EXPECT_TRUE(close_thread(thread));
  EXPECT_TRUE(gate->passed);
}

TEST(WorkerThreads, RoutineMayHoldTheLastReferenceToItsOwnHandle) {
  // Callers keep the handle in state the routine shares; when the routine's captures go last,
  // the handle is released on the worker itself, which must not try to join itself.
  auto gate = std::make_shared<Gate>();
  auto holder = std::make_shared<ThreadHandle>();
  const std::weak_ptr<ThreadHandle> watch = holder;
  *holder = start_thread([holder, gate] { gate->opened.wait(); });
  ASSERT_NE(*holder, nullptr);
  holder.reset();

  gate->open.set_value();
  EXPECT_TRUE(eventually([&] { return watch.expired(); }));
}

TEST(RunAndWait, RunsOnAnotherThreadWhileTimersKeepFiring) {
  std::atomic<int> ticks{0};
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(1);

  // The routine ends only after the waiting thread's timer has fired a few times, which it can
  // only do while the wait keeps the event loop running.
  bool saw_ticks = false;
  std::thread::id worker_id;
  const StopSource stop;
  run_and_wait(stop, [&] {
    worker_id = std::this_thread::get_id();
    saw_ticks = eventually([&] { return ticks.load() >= 3; });
  });
  EXPECT_NE(worker_id, std::this_thread::get_id());
  EXPECT_TRUE(saw_ticks);
}

TEST(RunAndWait, NoticesTheEndAtOnce) {
  // Polling once a second would take about a second for each of these.
  const auto start = std::chrono::steady_clock::now();
  int runs = 0;
  const StopSource stop;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run_and_wait(stop, [&] { ++runs; }), WaitResult::Done);
  }
  EXPECT_EQ(runs, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
}

// A routine's own waits (an HTTP reply, a pause) block: a nested loop there would first give
// the worker an event dispatcher, which costs more than many a wait it serves.
TEST(RunAndWait, WaitsInsideTheRoutineMakeNoEventDispatcher) {
  bool finished_elsewhere = false;
  bool dispatcher_made = true;
  const StopSource stop;
  EXPECT_EQ(run_and_wait(stop,
                         [&] {
                           auto done = std::make_shared<Completion>();
                           std::thread finisher([done] { done->finish(); });
                           finished_elsewhere = done->wait();
                           finisher.join();
                           dispatcher_made = QAbstractEventDispatcher::instance() != nullptr;
                         }),
            WaitResult::Done);
  EXPECT_TRUE(finished_elsewhere);
  EXPECT_FALSE(dispatcher_made);
}

TEST(RunAndWaitLimited, TrueWhenTheRoutineEndsInTime) {
  bool ran = false;
  const StopSource stop;
  EXPECT_EQ(run_and_wait_limited(
                stop, [&] { ran = true; }, 5'000),
            WaitResult::Done);
  EXPECT_TRUE(ran);
}

// The limit is what is tested here, so the wait takes real time; kept short.
TEST(RunAndWaitLimited, GivesUpAtTheLimitAndTheAbandonedRoutineEndsSafely) {
  auto gate = std::make_shared<Gate>();
  const auto start = std::chrono::steady_clock::now();
  const StopSource stop;
  EXPECT_EQ(run_and_wait_limited(stop, gate->routine(gate), 50), std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 2s);
  EXPECT_FALSE(gate->passed);

  // Released after its waiter has gone: it finishes on its own, reaching nothing of the wait.
  gate->open.set_value();
  EXPECT_TRUE(eventually([&] { return gate->passed.load(); }));
  QCoreApplication::processEvents();
}

TEST(RunAndWaitLimited, WorksOnAThreadQtDidNotStart) {
  bool ended = false;
  bool ran = false;
  const StopSource stop;
  std::thread outside([&] {
    ended = run_and_wait_limited(
                stop, [&] { ran = true; }, 5'000) == WaitResult::Done;
  });
  outside.join();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace railmate
