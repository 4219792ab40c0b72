#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account_front_end.h"
#include "automation/game_tables.h"
#include "automation/play_events.h"
#include "automation/play_state.h"
#include "automation/reward_page.h"
#include "automation/route_requests.h"
#include "automation/train_list.h"
#include "core/settings.h"
#include "game/cargo_catalogue.h"
#include "game/collections_state.h"
#include "game/definitions.h"
#include "game/friends_state.h"
#include "game/house_record.h"
#include "game/player_state.h"
#include "game/player_summary.h"
#include "login/login_flow.h"

namespace railmate {

class AccountConnection;
class ActivityLog;
class Clock;
class DailyReward;
class Engine;
class GameClient;
class Hangup;
class HttpClient;
class MidAutumn;
class RouteManagement;
class SessionHangupHost;
class StopSource;
enum class SessionStartKind;

// How the session start ended.
enum class SessionStart {
  Ready,              // the hang-up plays
  PlayerDataMissing,  // the player data could not be read
  Stopped,            // the session's stop ended it (its end, or the program's)
};

// Everything of one logged-in account: its connection (stop, clock, HTTP client and cookies),
// the game client, the player's state and definitions, the tables and lists the windows show,
// the play state, the rewards, the hang-up and Ping, its live settings, its activity log and
// its events. Created by a login and destroyed by 更改用户, a restart or the program's end, so
// nothing of one account reaches the next. Every button of the main window is one slot here.
class AccountSession : public QObject {
  Q_OBJECT

 public:
  AccountSession(Engine& engine, const LoggedInAccount& account, std::unique_ptr<AccountConnection> connection,
                 QObject* parent = nullptr);
  ~AccountSession() override;

  const std::string& qq() const { return account_.qq; }
  const LoggedInAccount& account() const { return account_; }

  Engine& engine() { return engine_; }
  Clock& clock();
  StopSource& stop();
  HttpClient& http();
  GameClient& game() { return *game_; }
  ActivityLog& log() { return *log_; }
  PlayEvents& events() { return events_; }
  // Questions and messages go to the person; "end the program" ends this account.
  FrontEnd& front_end() { return front_end_; }

  // The live settings: what the settings page shows and every feature reads. save_settings
  // writes them to the file.
  const Settings& settings() const { return settings_; }
  Settings& settings() { return settings_; }
  // 保存: writes the live settings; false when the file could not be written (they stay in use).
  bool save_settings();
  // 选择框17 was saved by the hang-up: the live value follows.
  void set_safe_mode(bool on);

  PlayerState& player() { return player_; }
  const DefinitionTables& definitions() const { return definitions_; }
  DefinitionTables& definitions() { return definitions_; }
  TrainKindChoice& train_kinds() { return train_kinds_; }
  PlayerSummary& summary() { return summary_; }
  FriendsState& friends() { return friends_; }
  std::vector<HouseRecord>& houses() { return houses_; }
  TrainList& trains() { return trains_; }
  // The tables and lists of the main page and the settings page.
  GameTables& tables() { return tables_; }
  CollectionsState& collections() { return collections_; }
  CargoCatalogue& cargo_catalogue() { return cargo_catalogue_; }
  PlayState& play_state() { return play_state_; }
  RewardPage& reward_page() { return reward_page_; }
  DailyReward& daily_reward() { return *daily_reward_; }
  Hangup& hangup() { return *hangup_; }
  // The page 线路管理 and the page 中秋猜题.
  RouteManagement& route_management() { return *route_management_; }
  MidAutumn& mid_autumn() { return *mid_autumn_; }

  // 进行线路 as it read when the session was opened; held for the whole session.
  bool route_management_on() const { return route_management_on_; }
  // Who the ids on routes stand for.
  RouteNames route_names() const;
  // What a table refresh reads, from the live settings.
  TablesContext tables_context();
  // What the route-request check reads, from the live settings.
  RouteRequestContext route_request_context();
  // Redraws the tables from the house and train lists.
  void refresh_tables();

  // Whether every browser box that shows the maker's pages still has its window; the window
  // that shows them sets the check (without one: true).
  bool browser_boxes_alive() const { return !browser_boxes_check_ || browser_boxes_check_(); }
  void set_browser_boxes_check(std::function<bool()> check) { browser_boxes_check_ = std::move(check); }

  // The session start: credentials (full only), definitions, player data, friends, houses,
  // trains, tables, rewards, collections, route requests; then the hang-up plays. Events keep
  // being handled in its waits.
  SessionStart start();
  SessionStart start(SessionStartKind kind);

  // The closing sequence (closing the window, 更改用户, the end of a run): stops Ping and the
  // hang-up and waits until no toggle of the hang-up is in progress.
  void close_play();

  // Ends the account: its stop is requested, so every wait and exchange of it unwinds; the engine
  // hears of it through `ended`. `exit_code` is what the account contributes to the program's.
  void end(SessionEndReason reason, int exit_code = 0);
  // Asks the engine for a new session of this account once this one has unwound (a rule of
  // the hang-up).
  void request_restart() { emit restart_requested(); }
  bool has_ended() const { return end_reason_.has_value(); }
  std::optional<SessionEndReason> end_reason() const { return end_reason_; }
  int exit_code() const { return exit_code_; }

  // The main window's buttons.
  void toggle_hangup();                    // 按钮_挂机
  bool safe_mode_clicked(bool checked);    // 选择框17; the box's state afterwards
  bool refresh_info();                     // 按钮_刷新信息; false when not refreshed
  void confirm_routes();                   // 按钮_确认线路
  void reload_routes();                    // 按钮_不显示
  void refresh_friends();                  // 按钮_刷新好友
  void refresh_collections();              // 按钮8, and the hang-up's collection round
  void load_cargo_catalogue();             // 按钮_刷新图谱查询
  void show_cargo_buildings(int row);      // a row of the passenger catalogue selected
  void set_optimise_passengers(bool on);   // 选择框7: a switch of this session only
  // The house priority lists changed: boarding follows them at once.
  void house_priority_changed();

 signals:
  // The account has ended (see end()); emitted once.
  void ended(railmate::SessionEndReason reason, int exit_code);
  // The hang-up asked for a new session of this account (the game server keeps refusing).
  void restart_requested();

 private:
  Engine& engine_;
  LoggedInAccount account_;
  std::unique_ptr<AccountConnection> connection_;
  AccountFrontEnd front_end_;
  PlayEvents events_;
  std::unique_ptr<ActivityLog> log_;
  std::unique_ptr<GameClient> game_;
  Settings settings_;
  bool route_management_on_ = false;
  PlayerState player_;
  DefinitionTables definitions_;
  TrainKindChoice train_kinds_;
  PlayerSummary summary_;
  FriendsState friends_{definitions_.levels};
  std::vector<HouseRecord> houses_;
  TrainList trains_;
  GameTables tables_;
  CollectionsState collections_;
  CargoCatalogue cargo_catalogue_;
  PlayState play_state_;
  RewardPage reward_page_;
  std::unique_ptr<DailyReward> daily_reward_;
  std::unique_ptr<SessionHangupHost> hangup_host_;
  std::unique_ptr<Hangup> hangup_;
  std::unique_ptr<RouteManagement> route_management_;
  std::unique_ptr<MidAutumn> mid_autumn_;
  std::function<bool()> browser_boxes_check_;
  std::optional<SessionEndReason> end_reason_;
  int exit_code_ = 0;
};

}  // namespace railmate
