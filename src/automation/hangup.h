#pragma once

#include <cstdint>
#include <random>

#include "dispatch_cycle.h"
#include "hms_text.h"
#include "ping_scheduler.h"
#include "play_world.h"

namespace railmate {

// The automatic play: the dispatch cycle behind 按钮_挂机, the Ping scheduler, and the buttons that
// act on both.
class Hangup {
 public:
  Hangup(PlayWorld world, HangupHost& host, uint32_t seed = std::random_device{}());

  DispatchCycle& cycle() { return cycle_; }
  const DispatchCycle& cycle() const { return cycle_; }
  PingScheduler& ping() { return ping_; }
  const PingScheduler& ping() const { return ping_; }

  // 选择框17 after a click: may ask and check the box again; returns the box's state.
  bool safe_mode_clicked(bool checked);
  // 按钮_刷新信息: false when the person chose not to refresh while a cycle was at work.
  bool refresh_info_clicked();

 private:
  PlayWorld world_;
  HangupHost& host_;
  DispatchCycle cycle_;
  PingScheduler ping_;
};

}  // namespace railmate
