#pragma once

#include <QObject>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "core/clock.h"
#include "core/settings_facade.h"
#include "core/settings_store.h"
#include "core/stop.h"
#include "login/saved_passwords.h"
#include "login/secret_keyring.h"
#include "session_restart.h"
#include "stopping_front_end.h"

namespace railmate {

class AccountLogin;
class AccountSession;
enum class SessionEndReason;

// Which clock the engine runs on: the system's, or a manual one that tests move on.
enum class ClockKind { System, Manual };

// What the program has once: the settings file and its facade, the configuration, the clock and
// the program's stop, the keyring and saved passwords, the front-end. It opens a session for each
// logged-in account and destroys it when the account ends; several can play side by side. Lives
// on the thread that drives it.
class Engine : public QObject {
  Q_OBJECT

 public:
  // Reads the configuration from `settings_file` (which need not exist yet). Tests run on a
  // manual clock (engine.clock() is then a ManualClock) with a keyring in memory; by default the
  // keyring is the system's. With PasswordSaving::Never no password is kept or looked up.
  Engine(const std::filesystem::path& settings_file, FrontEnd& front_end, ClockKind clock = ClockKind::System,
         std::unique_ptr<SecretKeyring> keyring = {}, PasswordSaving password_saving = PasswordSaving::Keep,
         QObject* parent = nullptr);
  // An engine for one account of `run`'s, playing on a thread of its own: it shares `run`'s
  // settings file (callable from any thread) and its answer to the maintenance question, and
  // has everything else of its own. `run` must outlive it.
  Engine(Engine& run, FrontEnd& front_end, ClockKind clock = ClockKind::System,
         std::unique_ptr<SecretKeyring> keyring = {}, PasswordSaving password_saving = PasswordSaving::Keep,
         QObject* parent = nullptr);
  ~Engine() override;

  SettingsStore& store() { return settings_.store(); }
  SettingsFacade& settings() { return settings_; }
  const AppConfig& config() const { return config_; }
  Clock& clock() { return *clock_; }
  StopSource& stop() { return stop_; }
  SavedPasswords& passwords() { return *passwords_; }
  SecretKeyring& keyring() { return *keyring_; }
  // The front-end for the program's parts: its end_program requests the stop first.
  FrontEnd& front_end() { return front_end_; }

  // A new login with empty boxes and a connection of its own.
  std::unique_ptr<AccountLogin> begin_login();
  // The session of a login that logged in (session_opened tells it too); the engine owns it
  // until the account ends.
  AccountSession& open_session(AccountLogin& login);
  // The closing sequence of one account (更改用户, the window closed): the play stops, the
  // session ends and goes once control is back in the event loop.
  void close_session(AccountSession& session, SessionEndReason reason);
  // The closing sequence of every account (the end of a run).
  void close_all_sessions(SessionEndReason reason);

  // The sessions alive now, oldest first.
  std::vector<AccountSession*> sessions() const;
  // Whether any account still plays or waits for its session's restart.
  bool playing() const;
  // How often the account's session was restarted in this run.
  int restarts(const std::string& qq) const;

  // An account ended by a rule (or its login did): when no other account plays, the program
  // ends with the highest exit code any account ended with.
  void account_ended(int exit_code);

  // Whether the maintenance question has been answered Yes in this run of the program.
  bool maintenance_accepted() const { return *maintenance_accepted_; }
  void accept_maintenance() { *maintenance_accepted_ = true; }

  // Whether nobody sits at the front-end (the headless run): pages the person would leave are
  // left by the program.
  bool unattended() const { return unattended_; }
  void set_unattended(bool unattended) { unattended_ = unattended; }

  // Requests the stop and has the front-end end the program with `exit_code` once the call
  // stack has unwound.
  void end_program(int exit_code) { front_end_.end_program(exit_code); }
  // Whether something asked the program to end, and with which code (the first one asked).
  bool program_ended() const { return front_end_.ended(); }
  int exit_code() const { return front_end_.exit_code(); }

  // What is wrong with the settings file, when it could not be read: going on with defaults
  // would lose the user's settings at the first save, or hide them. Empty when it is fine.
  std::string settings_file_problem() const {
    const SettingsStore& store = settings_.store();
    return store.load_outcome().text(store.path());
  }

 signals:
  // A session was opened: after a login, or anew after a restart. The front-end binds to it and
  // runs its start.
  void session_opened(railmate::AccountSession* session);
  // The account's session ended to be created again after `pause_us`.
  void session_restarting(railmate::AccountSession* session, qint64 pause_us);

 private:
  struct Restart {
    RestartSeries series;
    std::unique_ptr<ClockTimer> timer;
    bool pending = false;
  };

  AccountSession& add_session(std::unique_ptr<AccountSession> session);
  void restart_session(AccountSession* session);
  void discard(AccountSession* session);

  struct OwnSettings;
  Engine(std::unique_ptr<OwnSettings> own_settings, Engine* run, FrontEnd& front_end, ClockKind clock,
         std::unique_ptr<SecretKeyring> keyring, PasswordSaving password_saving, QObject* parent);

  std::unique_ptr<OwnSettings> own_settings_;  // the file and its facade, when no other engine has them
  SettingsFacade& settings_;
  AppConfig config_;
  StopSource stop_;
  std::unique_ptr<Clock> clock_;
  StoppingFrontEnd front_end_;
  std::unique_ptr<SecretKeyring> keyring_;
  std::unique_ptr<SavedPasswords> passwords_;
  std::vector<std::unique_ptr<AccountSession>> sessions_;
  std::map<std::string, Restart> restarts_;
  int worst_exit_code_ = 0;
  std::shared_ptr<std::atomic<bool>> maintenance_accepted_;  // shared with the engines of the run's other accounts
  bool unattended_ = false;
};

}  // namespace railmate
