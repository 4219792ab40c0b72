#pragma once

#include <QObject>

#include <filesystem>
#include <memory>

#include "core/app_config.h"
#include "core/clock.h"
#include "core/settings_store.h"
#include "core/stop.h"
#include "game/definitions.h"
#include "game/player_data_loader.h"
#include "game/player_summary.h"
#include "login/secret_keyring.h"
#include "stopping_front_end.h"

namespace railmate {

class ActivityLog;
class GameClient;
class HttpClient;
class LoginFlow;
class SavedPasswords;
struct LoggedInAccount;

// How start_session ended.
enum class SessionStart {
  Ready,              // credentials, definitions and player data are in place
  PlayerDataMissing,  // the player data could not be read
  Stopped,            // the stop ended it (a rule ending the program, or the program's end)
};

// Exit code of the program when it ends itself by a rule (a blocked account, the hosts check, a
// missing login cookie, maintenance declined).
inline constexpr int kExitEndedByRule = 4;

// The engine: owns and wires everything a front-end drives, so front-ends, tests and benchmarks
// build one object instead of wiring services by hand. Lives on the thread that drives it.
class Engine : public QObject {
  Q_OBJECT

 public:
  // Reads the configuration from `settings_file` (which need not exist yet). `clock` and
  // `keyring` default to the system's; tests pass a manual clock and a keyring in memory.
  Engine(const std::filesystem::path& settings_file, FrontEnd& front_end, std::unique_ptr<Clock> clock = {},
         std::unique_ptr<SecretKeyring> keyring = {}, QObject* parent = nullptr);
  ~Engine() override;

  SettingsStore& store() { return store_; }
  const AppConfig& config() const { return config_; }
  Clock& clock() { return *clock_; }
  StopSource& stop() { return stop_; }
  ActivityLog& log() { return *log_; }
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
  const TrainKindChoice& train_kinds() const { return train_kinds_; }
  PlayerSummary& summary() { return summary_; }

  // From a finished login to the player data: game credentials, definition tables, player data.
  SessionStart start_session(const LoggedInAccount& account);

  // Requests the stop and has the front-end end the program with `exit_code` once the call
  // stack has unwound.
  void end_program(int exit_code) { front_end_.end_program(exit_code); }

 private:
  SettingsStore store_;
  AppConfig config_;
  std::unique_ptr<Clock> clock_;
  StopSource stop_;
  StoppingFrontEnd front_end_;
  std::unique_ptr<ActivityLog> log_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<GameClient> game_;
  std::unique_ptr<SecretKeyring> keyring_;
  std::unique_ptr<SavedPasswords> passwords_;
  std::unique_ptr<LoginFlow> login_flow_;
  PlayerState player_;
  DefinitionTables tables_;
  TrainKindChoice train_kinds_;
  PlayerSummary summary_;
};

}  // namespace railmate
