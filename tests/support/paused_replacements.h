#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/atomic_file.h"

namespace railmate::testing_support {

// Holds the atomic writes of the settings file (any thread's) just before their rename until
// release(), so a test can act while a replacement is under way. A pause ends by itself after
// kLimit, and ran_out() then tells: whoever should have released it was blocked behind it.
class PausedReplacements {
 public:
  static constexpr std::chrono::seconds kLimit{10};

  PausedReplacements() = default;
  ~PausedReplacements() { release(); }
  PausedReplacements(const PausedReplacements&) = delete;
  PausedReplacements& operator=(const PausedReplacements&) = delete;

  // Whether a replacement reached its pause (false after kLimit without one).
  bool wait_until_paused() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLimit, [this] { return paused_; });
  }

  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  bool ran_out() const {
    std::lock_guard lock(mutex_);
    return ran_out_;
  }

 private:
  int pause() {
    std::unique_lock lock(mutex_);
    paused_ = true;
    changed_.notify_all();
    if (!changed_.wait_for(lock, kLimit, [this] { return released_; })) ran_out_ = true;
    return 0;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool paused_ = false;
  bool released_ = false;
  bool ran_out_ = false;
  AtomicWriteHook hook_{[this] { return pause(); }};  // last: gone before what it uses
};

}  // namespace railmate::testing_support
