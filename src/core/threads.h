#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace railmate {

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

// Runs `routine` on a worker thread and waits for it with the calling thread's event loop
// running; the end is noticed the moment the routine returns.
void run_and_wait(std::function<void()> routine);

// The same with a limit: true when the routine ended within `limit_ms`; otherwise the worker is
// abandoned (it finishes detached) and the result is false. The caller must make sure the
// routine only touches state that outlives it.
bool run_and_wait_limited(std::function<void()> routine, int64_t limit_ms);

}  // namespace railmate
