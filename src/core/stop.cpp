#include "core/stop.h"

#include <utility>

namespace railmate {

void StopSource::request() {
  if (requested_.exchange(true, std::memory_order_acq_rel)) return;
  {
    std::lock_guard lock(callbacks_mutex_);
    for (const auto& [id, callback] : callbacks_) callback();
  }
  emit stop_requested();
}

StopSource::Subscription StopSource::on_request(std::function<void()> callback) const {
  std::lock_guard lock(callbacks_mutex_);
  // Checked under the lock that request() takes after setting the flag, so a callback is either
  // registered in time to be called or called here.
  if (requested()) {
    callback();
    return {};
  }
  const uint64_t id = next_id_++;
  callbacks_.emplace(id, std::move(callback));
  return {this, id};
}

StopSource::Subscription::Subscription(Subscription&& other) noexcept
    : source_(std::exchange(other.source_, nullptr)), id_(other.id_) {}

StopSource::Subscription& StopSource::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    source_ = std::exchange(other.source_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void StopSource::Subscription::reset() {
  if (source_ == nullptr) return;
  std::lock_guard lock(source_->callbacks_mutex_);
  source_->callbacks_.erase(id_);
  source_ = nullptr;
}

}  // namespace railmate
