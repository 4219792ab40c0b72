#pragma once

#include <QMetaObject>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "play_world.h"

namespace railmate {

class DispatchCycle;
struct AttentionNeeded;

// The 1-second timer Ping: shows the server's time and the running time, keeps the session
// alive, checks route requests and collections on their rhythms, switches the game site, forces
// refreshes, and starts the session again while its player data could not be read. The timer
// comes from the world's clock, so tests step hours of play with the manual clock.
class PingScheduler {
 public:
  PingScheduler(PlayWorld world, HangupHost& host, DispatchCycle& cycle);
  ~PingScheduler();
  PingScheduler(const PingScheduler&) = delete;
  PingScheduler& operator=(const PingScheduler&) = delete;

  void ping_tick();
  void keep_alive();
  // The period of Ping: 1000 ms (the start sequence), 0 (the site switch, closing the window).
  void start_ping();
  void stop_ping();
  bool ping_running() const;

  // Set from 编辑框_切换间隔 by the start sequence and by saving the settings.
  void reset_site_switch_countdown();
  // The start sequence and every forced refresh: now.
  void mark_forced_refresh();

  // Seconds between two tries at a session whose player data could not be read.
  static constexpr int64_t kStartRetryEvery = 60;

 private:
  int64_t server_now() const;
  void switch_site();
  void on_attention(const AttentionNeeded& attention);

  PlayWorld world_;
  HangupHost& host_;
  DispatchCycle& cycle_;
  std::unique_ptr<ClockTimer> timer_;  // Ping
  int64_t run_start_time_ = 0;
  int32_t site_switch_countdown_ = 0;
  int64_t last_forced_refresh_ = 0;  // unix time
  int64_t last_ping_round_ = -1;     // the latest running time whose keep-alive and checks ran
  std::optional<int64_t> start_retry_at_;  // unix time of the next try at unreadable player data
  std::array<QMetaObject::Connection, 2> subscriptions_;
};

}  // namespace railmate
