#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/app_config.h"
#include "core/clock.h"
#include "core/settings_facade.h"
#include "core/settings_store.h"
#include "core/stop.h"
#include "automation/game_tables.h"
#include "automation/play_events.h"
#include "automation/play_state.h"
#include "automation/reward_page.h"
#include "automation/route_requests.h"
#include "automation/train_list.h"
#include "game/cargo_catalogue.h"
#include "game/collections_loader.h"
#include "game/definitions.h"
#include "game/friends_loader.h"
#include "game/house_record.h"
#include "game/player_data_loader.h"
#include "game/player_summary.h"
#include "login/saved_passwords.h"
#include "login/secret_keyring.h"
#include "stopping_front_end.h"

namespace railmate {

class ActivityLog;
class DailyReward;
class EngineHangupHost;
class Hangup;
class ProgramRestart;
class GameClient;
class HttpClient;
class LoginFlow;
struct LoggedInAccount;

// How start_session ended.
enum class SessionStart {
  Ready,              // credentials, definitions and player data are in place
  PlayerDataMissing,  // the player data could not be read
  Stopped,            // the stop ended it (a rule ending the program, or the program's end)
};

// Which clock the engine runs on: the system's, or a manual one that tests move on.
enum class ClockKind { System, Manual };

// Exit code of the program when it ends itself by a rule (a blocked account, the hosts check, a
// missing login cookie, maintenance declined).
inline constexpr int kExitEndedByRule = 4;

// The engine: owns and wires everything a front-end drives, so front-ends, tests and benchmarks
// build one object instead of wiring services by hand. Lives on the thread that drives it.
class Engine : public QObject {
  Q_OBJECT

 public:
  // Reads the configuration from `settings_file` (which need not exist yet). Tests run on a
  // manual clock (engine.clock() is then a ManualClock) with a keyring in memory; by default the
  // keyring is the system's. With PasswordSaving::Never no password is kept or looked up.
  Engine(const std::filesystem::path& settings_file, FrontEnd& front_end, ClockKind clock = ClockKind::System,
         std::unique_ptr<SecretKeyring> keyring = {}, PasswordSaving password_saving = PasswordSaving::Keep,
         QObject* parent = nullptr);
  ~Engine() override;

  SettingsStore& store() { return store_; }
  SettingsFacade& settings() { return settings_; }
  const AppConfig& config() const { return config_; }
  Clock& clock() { return *clock_; }
  StopSource& stop() { return stop_; }
  ActivityLog& log() { return *log_; }
  // What the play did, as typed events; the activity log is written from them.
  PlayEvents& events() { return events_; }
  HttpClient& http() { return *http_; }
  GameClient& game() { return *game_; }
  SavedPasswords& passwords() { return *passwords_; }
  // The front-end for the engine's parts: its end_program requests the stop first.
  FrontEnd& front_end() { return front_end_; }

  // The login window's logic on this engine's services.
  LoginFlow& login_flow() { return *login_flow_; }

  // Player state, filled by start_session.
  PlayerState& player() { return player_; }
  const DefinitionTables& tables() const { return tables_; }
  DefinitionTables& tables() { return tables_; }
  const TrainKindChoice& train_kinds() const { return train_kinds_; }
  TrainKindChoice& train_kinds() { return train_kinds_; }
  PlayerSummary& summary() { return summary_; }

  // Game state the play works on and the windows show, filled by the session start sequence.
  FriendsState& friends() { return friends_; }
  std::vector<HouseRecord>& houses() { return houses_; }
  TrainList& trains() { return trains_; }
  GameTables& game_tables() { return game_tables_; }
  CollectionsState& collections() { return collections_; }
  CargoCatalogue& cargo_catalogue() { return cargo_catalogue_; }
  PlayState& play_state() { return play_state_; }
  RewardPage& reward_page() { return reward_page_; }
  // The daily login reward on reward_page(); the page's clicks claim through it.
  DailyReward& daily_reward() { return *daily_reward_; }
  // The automatic play: 按钮_挂机 and the timers 时钟_挂机 and Ping.
  Hangup& hangup() { return *hangup_; }
  ProgramRestart& program_restart() { return *program_restart_; }

  // Closing the play (closing the main window, switching the user, the end of a headless run):
  // stops Ping and the hang-up and waits until no toggle of the hang-up is in progress.
  void close_play();

  // Whether every browser box that shows the maker's pages still has its window; a front-end
  // that shows them sets the check (without one: true).
  bool browser_boxes_alive() const { return !browser_boxes_check_ || browser_boxes_check_(); }
  void set_browser_boxes_check(std::function<bool()> check) { browser_boxes_check_ = std::move(check); }

  // 进行线路 as it read when the session was opened; held for the whole login.
  bool route_management_on() const { return route_management_on_; }
  // The logged-in account's settings as they stand now.
  Settings account_settings() const;
  // Who the ids on routes stand for.
  RouteNames route_names() const;
  // What a table refresh reads, from the current settings.
  TablesContext tables_context();
  // What the route-request check reads, from the current settings.
  RouteRequestContext route_request_context();
  // Redraws the tables from the house and train lists.
  void refresh_tables();

  // Takes the logged-in account into the session (credentials follow with the start sequence)
  // and reads 进行线路 for this login.
  void open_account(const LoggedInAccount& account);

  // Whether the maintenance question has been answered Yes in this run of the program.
  bool maintenance_accepted() const { return maintenance_accepted_; }
  void accept_maintenance() { maintenance_accepted_ = true; }

  // Whether nobody sits at the front-end (the headless run): pages the person would leave are
  // left by the program.
  bool unattended() const { return unattended_; }
  void set_unattended(bool unattended) { unattended_ = unattended; }

  // From a finished login to the player data: game credentials, definition tables, player data.
  // What feature tests start from; the program runs the whole start_game_session.
  SessionStart start_session(const LoggedInAccount& account);

  // Requests the stop and has the front-end end the program with `exit_code` once the call
  // stack has unwound.
  void end_program(int exit_code) { front_end_.end_program(exit_code); }

 private:
  SettingsStore store_;
  SettingsFacade settings_;
  AppConfig config_;
  StopSource stop_;
  std::unique_ptr<Clock> clock_;
  StoppingFrontEnd front_end_;
  std::unique_ptr<ActivityLog> log_;
  PlayEvents events_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<GameClient> game_;
  std::unique_ptr<SecretKeyring> keyring_;
  std::unique_ptr<SavedPasswords> passwords_;
  std::unique_ptr<LoginFlow> login_flow_;
  PlayerState player_;
  DefinitionTables tables_;
  TrainKindChoice train_kinds_;
  PlayerSummary summary_;
  FriendsState friends_{tables_.levels};
  std::vector<HouseRecord> houses_;
  TrainList trains_;
  GameTables game_tables_;
  CollectionsState collections_;
  CargoCatalogue cargo_catalogue_;
  PlayState play_state_;
  RewardPage reward_page_;
  std::unique_ptr<DailyReward> daily_reward_;
  std::unique_ptr<ProgramRestart> program_restart_;
  std::unique_ptr<EngineHangupHost> hangup_host_;
  std::unique_ptr<Hangup> hangup_;
  std::function<bool()> browser_boxes_check_;
  bool route_management_on_ = false;
  bool maintenance_accepted_ = false;
  bool unattended_ = false;
};

}  // namespace railmate
