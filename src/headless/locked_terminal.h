#pragma once

#include "terminal.h"

#include <mutex>

namespace railmate {

// One terminal for accounts that play on threads of their own: one question at a time, so
// two accounts never read the same typed line.
class LockedTerminal final : public Terminal {
 public:
  explicit LockedTerminal(Terminal& terminal) : terminal_(terminal) {}

  bool interactive() const override { return terminal_.interactive(); }
  std::optional<std::string> read_line(const std::string& prompt, bool echo) override {
    std::lock_guard lock(mutex_);
    return terminal_.read_line(prompt, echo);
  }

 private:
  Terminal& terminal_;
  std::mutex mutex_;
};

}  // namespace railmate
