#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/stop.h"

class QEventLoop;

namespace railmate {

class Clock;

// A routine running on its own thread. A thread cannot be stopped safely from outside, so
// abandoning one (kill_thread, or a limited wait running out) lets it finish detached and drops
// its outcome instead. The worker owns its routine and shares its bookkeeping with the handle
// and the waiter through shared_ptr, so it may end long after both are gone.
class WorkerThread;
using ThreadHandle = std::shared_ptr<WorkerThread>;

enum class ThreadState { Unknown = 0, Finished = 1, Running = 2 };

// Starts `routine` at once. Returns the handle, or nullptr when the thread could not be started.
ThreadHandle start_thread(std::function<void()> routine);

ThreadState thread_state(const ThreadHandle& thread);

// Releases the handle; true when the thread had finished.
bool close_thread(ThreadHandle& thread);

// Abandons the thread: it runs to its end detached; true when there was a thread to abandon.
// The handle stays usable for thread_state and close_thread.
bool kill_thread(ThreadHandle& thread);

// Something that ends once, on any thread (a worker's routine, an exchange, a stop), and that
// one thread waits for with its event loop running. Shared through shared_ptr by both sides.
class Completion {
 public:
  Completion() = default;
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;

  void finish();  // any thread; later calls do nothing
  bool finished() const;

  // Waits until finish() or the deadline; true when finished. The calling thread's event loop
  // runs meanwhile where there is one (never on a thread of start_thread). A nested loop may return with nothing ended (after
  // QCoreApplication::exit() every one does): then the wait blocks for the same end instead, so
  // it never spins and never reports an unfinished completion as finished.
  bool wait(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  QEventLoop* loop_ = nullptr;  // the waiter's loop while it runs, for finish() to end it
  bool finished_ = false;
};

// Runs `routine` on a worker thread and waits for it with the calling thread's event loop
// running; the end is noticed the moment the routine returns. Routines observe the stop
// themselves, so a stop requested meanwhile still waits for the worker to end (no thread is
// left behind) and then reports Stopped. With the stop already requested the routine does not
// start.
WaitResult run_and_wait(const StopSource& stop, std::function<void()> routine);
WaitResult run_and_wait(const Clock& clock, std::function<void()> routine);

// The same with a real-time limit: nullopt when `limit_ms` ran out first, and the worker is then
// abandoned (it finishes detached; the routine must only touch state that outlives it).
std::optional<WaitResult> run_and_wait_limited(const StopSource& stop, std::function<void()> routine, int64_t limit_ms);

}  // namespace railmate
