#include "dispatch_cycle.h"

#include <QString>
#include <algorithm>

#include "core/text.h"
#include "game/house_priority.h"
#include "game/houses.h"
#include "game/player_state.h"
#include "game_tables.h"
#include "hms_text.h"
#include "passenger_loading.h"
#include "platform_entries.h"
#include "play_events.h"
#include "play_state.h"
#include "session/game_client.h"
#include "train_dispatch.h"
#include "train_tables.h"

namespace railmate {

namespace {

constexpr int64_t kTickMs = 1000;
constexpr int kCountdownColumn = 4;  // 倒计时 of the trains table
// A cycle that sent a train or was stopped draws a number from 1 to 10 and reloads the player when
// it is 8, about one time in ten. Other cycles draw nothing.
constexpr int kReloadOneIn = 10;
constexpr int kReloadDraw = 8;
// Rejected platform updates in a row after which only a restart helps.
constexpr int32_t kRejectionsBeforeRestart = 5;

// Both fields are texts in which the word "null" stands for no value, so a train with neither
// value is not at home.
bool at_home(const TrainRecord& train) { return train.arr_or == "null" && train.arr_here != "null"; }

// Back home by the game server's time and free to leave.
bool ready(const TrainRecord& train, int64_t server_now) {
  // at_home goes first so that the word "null" is not read as a number. An arrival equal to the
  // current second already counts as ready.
  return at_home(train) && text_to_number(train.arr_here) <= static_cast<double>(server_now);
}

int64_t platform_count(const PlayerData& data) { return static_cast<int64_t>(data.platform_codes.size()); }

bool platform_full(const PlayerData& data) { return platform_count(data) == platform_capacity(data); }

bool some_house_not_shown(const std::vector<HouseRecord>& houses, const std::vector<Building>& buildings) {
  return std::any_of(houses.begin(), houses.end(), [&](const HouseRecord& house) {
    return std::none_of(buildings.begin(), buildings.end(),
                        [&](const Building& building) { return building.id == house.building_id; });
  });
}

}  // namespace

DispatchCycle::DispatchCycle(PlayWorld world, HangupHost& host, uint32_t seed)
    : world_(world),
      host_(host),
      timer_(world.game.clock().create_timer([this] { hangup_tick(); })),
      loader_(std::make_unique<PassengerLoader>(world.game, world.player, world.collections, world.events, seed)),
      random_(seed) {
  loader_->show_status = [this](const std::string& text) { set_activity(text); };
  loader_->on_repeated_rejection = [this](int32_t count) { on_repeated_rejection(count); };
  loader_->on_buildings_shown = [this](const std::vector<Building>& buildings) {
    take_shown_harvests(world_.houses, buildings);
    if (some_house_not_shown(world_.houses, buildings)) houses_gone_ = true;
  };
}

// Defined here because the header only forward-declares PassengerLoader, and unique_ptr needs the
// complete type to delete it.
DispatchCycle::~DispatchCycle() = default;

// Train times are compared in the server's time, so the player's clock offset is added to the
// local clock.
int64_t DispatchCycle::server_now() const { return unix_now(world_.game.clock()) + world_.player.clock_offset; }

void DispatchCycle::set_activity(const std::string& text) { world_.state.set_activity(QString::fromStdString(text)); }

bool DispatchCycle::running() const { return timer_->active(); }

// Flips the hang-up only while automatic dispatch is on and the limit is open; in any other case a
// click switches it off. A limit of 0 or less means none, and with a limit of 50 the click after
// the 50th dispatch switches off.
void DispatchCycle::toggle_hangup() {
  toggle_idle_ = false;
  const Settings settings = host_.settings();
  const int32_t limit = text_to_int(settings.dispatch_limit_text);
  const bool limit_reached = limit > 0 && world_.game.session().sent_count >= limit;
  PlayState& state = world_.state;
  if (!limit_reached && settings.auto_dispatch) {
    if (state.hangup_running()) {
      state.set_hangup_running(false);
      timer_->stop();
      set_activity("已经取消挂机");
      emit world_.events.play_stopped();
    } else {
      state.set_hangup_running(true);
      emit world_.events.play_started();
      // Whatever the flag held before, the first tick after a start may run a cycle.
      cycle_busy_ = false;
      world_.tables.house_order = rebuild_house_order(world_.tables.priority, world_.houses);
      timer_->start(kTickMs);
      set_activity("开始挂机");
    }
  } else {
    state.set_hangup_running(false);
    timer_->stop();
  }
  toggle_idle_ = true;
}

// Runs inside a house load, so the player data and lists may be new when the load returns. A count
// below 5 starts a partial session; 5 or more restarts the program.
void DispatchCycle::on_repeated_rejection(int32_t load_error_count) {
  if (load_error_count >= kRejectionsBeforeRestart) {
    // Said where a person sees it without waiting for them: an unattended run restarts at once.
    set_activity(kRestartNeededMessage);
    emit world_.events.attention_needed({.kind = Attention::RestartNeeded, .message = kRestartNeededMessage});
    host_.restart_program();
    return;
  }
  host_.start_game_session(SessionStartKind::Partial);
  pump_delay(world_.game.clock(), 0);
}

void DispatchCycle::hangup_tick() {
  if (!cycle_busy_) hangup_cycle();
}

void DispatchCycle::write_countdown(std::size_t row, const std::string& text) {
  TableModel& table = world_.tables.trains;
  // The table may have fewer rows than the train list, and a row past its end is dropped.
  if (row < static_cast<std::size_t>(table.size())) table.set_cell(static_cast<int>(row), kCountdownColumn, text);
}

TrainRecord* DispatchCycle::same_train(std::size_t index, const std::string& key) {
  std::vector<TrainRecord>& trains = world_.trains.trains;
  // The index is tested before the key, since the list may have become shorter. The returned
  // pointer goes into the vector and is good only until the next rebuild.
  if (index >= trains.size() || train_row_key(trains[index]) != key) return nullptr;
  return &trains[index];
}

void DispatchCycle::hangup_cycle() {
  cycle_busy_ = true;
  bool sent = false;
  // 自动发送 as the page shows it now: unchecked, ready trains wait.
  const Settings settings = host_.settings();
  const PlayerData& data = world_.player.data;
  for (std::size_t i = 0; i < world_.trains.trains.size(); ++i) {
    const TrainRecord& train = world_.trains.trains[i];
    const int64_t now = server_now();
    if (settings.auto_dispatch && ready(train, now)) {
      write_countdown(i, "已经发送");
      const std::string key = train_row_key(train);
      const bool ok = load_for_train(train.capacity, settings);
      if (!running()) break;
      // The loading waits, and what runs meanwhile may have rebuilt the train list (a session
      // start, on the other site after a switch) or sent this train: it goes only if still home.
      TrainRecord* loaded = same_train(i, key);
      if (loaded == nullptr || !ready(*loaded, server_now())) continue;
      if (platform_full(data) || (ok && platform_count(data) >= loaded->capacity)) {
        set_activity("正在发送火车[" + loaded->name + "]...");
        if (!running()) break;
        send_train(*loaded, settings);
        sent = true;
      }
    } else if (at_home(train)) {
      write_countdown(i, world_.state.hangup_idle() ? hms_text(text_to_int(train.arr_here) - now) : "等待计时");
    }
    if (!running() || houses_gone_) break;
  }
  const bool reload_drawn =
      (sent || !running()) && std::uniform_int_distribution<int>(1, kReloadOneIn)(random_) == kReloadDraw;
  if (reload_drawn || houses_gone_) {
    houses_gone_ = false;
    host_.reload_player_and_tables();
  }
  if (sent) host_.refresh_tables();
  world_.state.set_idle();
  cycle_busy_ = false;
}

void DispatchCycle::send_train(TrainRecord& train, const Settings& settings) {
  const int32_t limit = text_to_int(settings.dispatch_limit_text);
  // The context hands over the limit and the timer, and hangup_cycle learns through running()
  // whether the timer still runs after the dispatch.
  DispatchContext context{world_.game, world_.player.data, world_.tables, world_.state, world_.events, limit,
                          timer_.get()};
  dispatch_train(context, train);
  Clock& clock = world_.game.clock();
  pump_delay(clock, 0);
  pump_delay(clock, send_interval_us(settings));
  set_activity("把火车送走。");
}

bool DispatchCycle::load_for_train(int32_t capacity, const Settings& settings) {
  if (settings.safe_mode) return load_in_safe_mode(capacity, settings);
  // This path reports success whatever it placed, so the passenger count alone decides in
  // hangup_cycle whether the train leaves.
  fill_platform_fast(capacity, world_.houses, world_.player.data, random_);
  return true;
}

bool DispatchCycle::load_in_safe_mode(int32_t capacity, const Settings& settings) {
  const LoadingSwitches switches{optimise_passengers_, settings.collect_city_home || settings.collect_animal_park};
  const int32_t pause_us = passenger_interval_us(settings);
  const PlayerData& data = world_.player.data;
  Clock& clock = world_.game.clock();
  bool ok = true;
  while (platform_count(data) < capacity && !platform_full(data)) {
    std::vector<HouseRecord>& houses = world_.houses;
    if (loading_position_ <= 0 || static_cast<std::size_t>(loading_position_) > houses.size()) {
      loading_position_ = 1;
      break;
    }
    std::vector<int>& order = world_.tables.house_order;
    if (order.size() != houses.size()) order = rebuild_house_order(world_.tables.priority, houses);
    const auto index = static_cast<std::size_t>(order[static_cast<std::size_t>(loading_position_ - 1)]);
    // A copy: a session start inside the load may replace the house list.
    HouseRecord house = houses.at(index);
    ok = loader_->load_passengers(house, switches);
    if (index < houses.size() && houses[index].building_id == house.building_id) {
      houses[index].harvest_points = house.harvest_points;
    }
    if (pause_us > 0) pump_delay(clock, pause_us);
    pump_delay(clock, 0);
    ++loading_position_;
    if (!ok || !running() || houses_gone_) break;
  }
  return ok;
}

}  // namespace railmate
