#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace railmate {

// How a wait ended: it ran its course, or the program's stop cut it short. A caller that gets
// Stopped must not use what it waited for and should unwind.
enum class WaitResult { Done, Stopped };

// The program's one stop request, owned by the engine. Waits, exchanges and retry loops check
// it or listen for stop_requested and end promptly; once requested it stays requested.
class StopSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Keeps a callback registered until it goes out of scope; once its destructor has returned the
  // callback is not running and is never called again.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(const StopSource* source, uint64_t id) : source_(source), id_(id) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    void reset();

   private:
    const StopSource* source_ = nullptr;
    uint64_t id_ = 0;
  };

  // Callable from any thread; only the first call emits stop_requested (on the calling thread,
  // so receivers on other threads get it queued).
  void request();
  bool requested() const { return requested_.load(std::memory_order_acquire); }

  // Calls `callback` on the requesting thread when the stop is requested, or at once on this
  // thread when it already was. For threads without an event loop (exchange workers, blocked
  // waits): the callback only wakes its owner; it must not subscribe or unsubscribe itself.
  [[nodiscard]] Subscription on_request(std::function<void()> callback) const;

 signals:
  void stop_requested();

 private:
  std::atomic<bool> requested_{false};
  mutable std::mutex callbacks_mutex_;
  mutable std::map<uint64_t, std::function<void()>> callbacks_;
  mutable uint64_t next_id_ = 1;
};

}  // namespace railmate
