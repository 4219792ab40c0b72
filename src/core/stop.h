#pragma once

#include <QObject>
#include <atomic>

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

  // Callable from any thread; only the first call emits stop_requested (on the calling thread,
  // so receivers on other threads get it queued).
  void request();
  bool requested() const { return requested_.load(std::memory_order_acquire); }

 signals:
  void stop_requested();

 private:
  std::atomic<bool> requested_{false};
};

}  // namespace railmate
