#pragma once

#include <memory>

#include "core/stop.h"

namespace railmate {

// What a feature's long runs check after each wait: a run ends once the stop is requested or
// once its owner is gone (its window closed inside one of the run's waits).
class RunLife {
 public:
  explicit RunLife(const StopSource& stop) : stop_(&stop) {}
  RunLife(const RunLife&) = delete;
  RunLife& operator=(const RunLife&) = delete;

  std::weak_ptr<const char> token() const { return alive_; }
  const StopSource& stop() const { return *stop_; }

 private:
  const StopSource* stop_;
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

// One run of a button: the button is disabled for the run and enabled again at its end, unless
// its owner died meanwhile.
template <typename Owner>
class ButtonRun {
 public:
  using Setter = void (Owner::*)(bool);

  ButtonRun(Owner& owner, const RunLife& life, Setter set)
      : owner_(&owner), alive_(life.token()), stop_(&life.stop()), set_(set) {
    (owner_->*set_)(false);
  }
  ~ButtonRun() {
    if (!alive_.expired()) (owner_->*set_)(true);
  }
  ButtonRun(const ButtonRun&) = delete;
  ButtonRun& operator=(const ButtonRun&) = delete;

  // The run must end now: nothing of its owner may be touched any more, or the stop came.
  bool ended() const { return alive_.expired() || stop_->requested(); }

 private:
  Owner* owner_;
  std::weak_ptr<const char> alive_;
  const StopSource* stop_;
  Setter set_;
};

}  // namespace railmate
