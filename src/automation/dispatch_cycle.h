#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "core/clock.h"
#include "play_world.h"

namespace railmate {

class PassengerLoader;
struct TrainRecord;

// The hang-up's dispatch cycle: 按钮_挂机 switches it on and off, and its 1-second timer 时钟_挂机
// runs a cycle over the trains (passengers onto the platform, dispatch). The timer comes from the
// world's clock, so tests step hours of play with the manual clock.
class DispatchCycle {
 public:
  DispatchCycle(PlayWorld world, HangupHost& host, uint32_t seed = std::random_device{}());
  ~DispatchCycle();
  DispatchCycle(const DispatchCycle&) = delete;
  DispatchCycle& operator=(const DispatchCycle&) = delete;

  // 按钮_挂机.
  void toggle_hangup();
  // 时钟_挂机: a cycle, unless one is still running (its waits handle the timer's next ticks).
  void hangup_tick();
  void hangup_cycle();

  // Whether the timer 时钟_挂机 runs (it stops at the dispatch limit while the hang-up stays on).
  bool running() const;
  // Whether no toggle of the hang-up is in progress.
  bool toggle_idle() const { return toggle_idle_; }
  int32_t loading_position() const { return loading_position_; }
  // 选择框7 (优化乘客), read by the safe-mode loading; not a stored setting.
  void set_optimise_passengers(bool on) { optimise_passengers_ = on; }

 private:
  int64_t server_now() const;
  void set_activity(const std::string& text);
  void write_countdown(std::size_t row, const std::string& text);
  // Passengers for a ready train; false when a house load found the platform over-full.
  bool load_for_train(int32_t capacity, const Settings& settings);
  bool load_in_safe_mode(int32_t capacity, const Settings& settings);
  // The train at `index` when it is still the one keyed `key` (waits may rebuild the list).
  TrainRecord* same_train(std::size_t index, const std::string& key);
  void send_train(TrainRecord& train, const Settings& settings);
  void on_repeated_rejection(int32_t load_error_count);

  PlayWorld world_;
  HangupHost& host_;
  std::unique_ptr<ClockTimer> timer_;  // 时钟_挂机
  std::unique_ptr<PassengerLoader> loader_;
  std::mt19937 random_;
  bool cycle_busy_ = false;
  // The game showed buildings without a house of the list (upgraded away, when the upgrade's
  // reply or the reload after it was lost): the cycle ends there, with a reload of the list.
  bool houses_gone_ = false;
  bool toggle_idle_ = true;
  int32_t loading_position_ = 0;
  bool optimise_passengers_ = false;
};

// What the program says before it restarts after the game refused the platform five times in a row.
inline constexpr const char* kRestartNeededMessage = "服务器数据错异 需要重新运行软件! (对此表示十分歉意!)";

}  // namespace railmate
