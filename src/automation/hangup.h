#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"

namespace railmate {

class GameClient;
class PassengerLoader;
class PlayState;
class PlayerSummary;
struct CollectionsState;
struct DefinitionTables;
struct GameTables;
struct HouseRecord;
struct PlayerState;
struct TrainList;
struct TrainRecord;

// How much of the session the start sequence renews.
enum class SessionStartKind {
  Full,     // new credentials first
  Partial,  // keeps the credentials, reloads the game data
};

// The state the hang-up plays on; owned by the engine, which keeps it alive longer than the loop.
struct PlayWorld {
  GameClient& game;
  PlayerState& player;
  const DefinitionTables& definitions;
  TrainList& trains;
  std::vector<HouseRecord>& houses;
  GameTables& tables;
  CollectionsState& collections;
  PlayState& state;
  PlayerSummary& summary;
};

// What the loop asks of the program around it: the parts that know the whole session, the
// settings and the person at the front-end.
class HangupHost {
 public:
  virtual ~HangupHost() = default;

  // The account's settings as they stand now (the settings page may change them while playing).
  virtual Settings settings() const = 0;
  virtual void start_game_session(SessionStartKind kind) = 0;
  virtual void check_route_requests() = 0;
  // The collection data, every 1800 s of running time.
  virtual void refresh_collections() = 0;
  // Player data again, the house list while houses were upgraded, the train list without
  // fetching details, and the tables.
  virtual void reload_player_and_tables() = 0;
  virtual void refresh_tables() = 0;
  // Whether every browser box that shows the maker's pages still has its window (true when the
  // front-end has none).
  virtual bool browser_boxes_alive() const = 0;
  // A Yes/No question to the person; true for Yes.
  virtual bool ask_yes_no(const std::string& question) = 0;
  virtual void save_safe_mode(bool on) = 0;
  virtual void end_program(int exit_code) = 0;
  // Runs the program's own executable again with the same arguments and ends this one.
  virtual void restart_program() = 0;
};

// The automatic play: the 1-second timer 时钟_挂机 runs a cycle over the trains (passengers on
// the platform, dispatch), the 1-second timer Ping keeps the session alive, checks route
// requests and collections, switches the game site and forces refreshes. Both timers come from
// the world's clock, so tests step hours of play with the manual clock.
class Hangup {
 public:
  Hangup(PlayWorld world, HangupHost& host, uint32_t seed = std::random_device{}());
  ~Hangup();
  Hangup(const Hangup&) = delete;
  Hangup& operator=(const Hangup&) = delete;

  // 按钮_挂机.
  void toggle_hangup();
  // 时钟_挂机: a cycle unless one runs.
  void hangup_tick();
  void hangup_cycle();
  // Ping.
  void ping_tick();
  void keep_alive();
  // The period of Ping: 1000 ms (the start sequence), 0 (the site switch, closing the window).
  void start_ping();
  void stop_ping();
  // 选择框17 after a click: may ask and check the box again; returns the box's state.
  bool safe_mode_clicked(bool checked);
  // 按钮_刷新信息.
  void refresh_info_clicked();

  // Whether the period of 时钟_挂机 is not 0.
  bool running() const;
  bool ping_running() const;
  bool toggle_idle() const { return toggle_idle_; }
  bool cycle_busy() const { return cycle_busy_; }
  int32_t loading_position() const { return loading_position_; }
  // Set from 编辑框_切换间隔 by the start sequence and by saving the settings.
  void reset_site_switch_countdown();
  // The start sequence and every forced refresh: now.
  void mark_forced_refresh();
  // 选择框7 (优化乘客), read by the safe-mode loading; not a stored setting.
  void set_optimise_passengers(bool on) { optimise_passengers_ = on; }

 private:
  int64_t server_now() const;
  ClockTimer& hangup_timer() const;
  void set_activity(const std::string& text);
  void write_countdown(std::size_t row, const std::string& text);
  // Passengers for a ready train; false when a house load found the platform over-full.
  bool load_for_train(int32_t capacity, const Settings& settings);
  bool load_in_safe_mode(int32_t capacity, const Settings& settings);
  // The train at `index` when it is still the one keyed `key` (waits may rebuild the list).
  TrainRecord* same_train(std::size_t index, const std::string& key);
  void send_train(TrainRecord& train, const Settings& settings);
  void on_repeated_rejection(int32_t load_error_count);
  void switch_site();

  // Defined with the loop; a pointer so this header stays light for the front-ends.
  struct Timers;

  PlayWorld world_;
  HangupHost& host_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<PassengerLoader> loader_;
  std::mt19937 random_;
  bool cycle_busy_ = false;
  bool toggle_idle_ = true;
  int32_t loading_position_ = 0;
  int64_t run_start_time_ = 0;
  int32_t site_switch_countdown_ = 0;
  int64_t last_forced_refresh_ = 0;  // unix time
  int64_t last_ping_round_ = -1;     // the latest running time whose keep-alive and checks ran
  bool optimise_passengers_ = false;
};

// "01:59:59" for 7199: hours, minutes, seconds, each at least two digits.
std::string hms_text(int64_t seconds);

}  // namespace railmate
