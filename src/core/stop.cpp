#include "core/stop.h"

namespace railmate {

void StopSource::request() {
  if (!requested_.exchange(true, std::memory_order_acq_rel)) {
    emit stop_requested();
  }
}

}  // namespace railmate
