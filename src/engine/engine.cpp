#include "engine.h"

#include <QPointer>

#include <algorithm>

#include "account_connection.h"
#include "account_login.h"
#include "account_session.h"
#include "core/memory_release.h"
#include "login/login_flow.h"
#include "login/saved_passwords.h"
#include "login/secret_keyring.h"
#include "net/http_client.h"

namespace railmate {

namespace {

std::unique_ptr<Clock> make_clock(ClockKind kind, const StopSource& stop) {
  if (kind == ClockKind::Manual) return std::make_unique<ManualClock>(stop);
  return std::make_unique<SystemClock>(stop);
}

}  // namespace

struct Engine::OwnSettings {
  explicit OwnSettings(const std::filesystem::path& file) : store(file), facade(store) {}
  SettingsStore store;
  SettingsFacade facade;
};

Engine::Engine(const std::filesystem::path& settings_file, FrontEnd& front_end, ClockKind clock,
               std::unique_ptr<SecretKeyring> keyring, PasswordSaving password_saving, QObject* parent)
    : Engine(std::make_unique<OwnSettings>(settings_file), nullptr, front_end, clock, std::move(keyring),
             password_saving, parent) {}

Engine::Engine(Engine& run, FrontEnd& front_end, ClockKind clock, std::unique_ptr<SecretKeyring> keyring,
               PasswordSaving password_saving, QObject* parent)
    : Engine(nullptr, &run, front_end, clock, std::move(keyring), password_saving, parent) {}

Engine::Engine(std::unique_ptr<OwnSettings> own_settings, Engine* run, FrontEnd& front_end, ClockKind clock,
               std::unique_ptr<SecretKeyring> keyring, PasswordSaving password_saving, QObject* parent)
    : QObject(parent),
      own_settings_(std::move(own_settings)),
      settings_(run != nullptr ? run->settings_ : own_settings_->facade),
      config_(settings_.app_config()),
      clock_(make_clock(clock, stop_)),
      front_end_(front_end, stop_),
      keyring_(keyring ? std::move(keyring) : std::make_unique<SystemKeyring>(*clock_)),
      passwords_(std::make_unique<SavedPasswords>(settings_, *keyring_, config_.pass_key, password_saving)),
      maintenance_accepted_(run != nullptr ? run->maintenance_accepted_ : std::make_shared<std::atomic<bool>>(false)) {
  keep_large_blocks_returnable();
}

Engine::~Engine() {
  // Sessions must go while clock_ and stop_ still exist; QObject would delete leftover children
  // only after the members are destroyed.
  sessions_.clear();
  // Sessions still waiting for their deferred deletion follow the program's stop and clock too.
  const QObjectList discarded = children();
  // The loop runs over a copy because each deletion changes children(); for a child of another
  // type the cast gives null, which delete ignores.
  for (QObject* child : discarded) delete qobject_cast<AccountSession*>(child);
}

std::unique_ptr<AccountLogin> Engine::begin_login() { return std::make_unique<AccountLogin>(*this); }

// The login must have succeeded: the account is dereferenced unchecked.
AccountSession& Engine::open_session(AccountLogin& login) {
  const std::optional<LoggedInAccount>& account = login.flow().logged_in();
  return add_session(std::make_unique<AccountSession>(*this, *account, login.take_connection()));
}

AccountSession& Engine::add_session(std::unique_ptr<AccountSession> session) {
  AccountSession& added = *session;
  added.setParent(this);
  restarts_[added.qq()].series.session_started(clock_->now_ms());
  // Queued: the hang-up that asks is on the call stack and must unwind first.
  connect(&added, &AccountSession::restart_requested, this, [this, &added] { restart_session(&added); },
          Qt::QueuedConnection);
  sessions_.push_back(std::move(session));
  // Emitted after the push, so a directly connected slot already finds the session in sessions().
  emit session_opened(&added);
  return added;
}

void Engine::close_session(AccountSession& session, SessionEndReason reason) {
  session.close_play();
  session.end(reason);
  discard(&session);
}

void Engine::close_all_sessions(SessionEndReason reason) {
  // sessions() returns a separate vector, so close_session can erase from sessions_ during the
  // loop.
  for (AccountSession* session : sessions()) close_session(*session, reason);
  for (auto& [qq, restart] : restarts_) {
    restart.pending = false;
    if (restart.timer) restart.timer->stop();
  }
}

std::vector<AccountSession*> Engine::sessions() const {
  std::vector<AccountSession*> alive;
  for (const auto& session : sessions_) alive.push_back(session.get());
  return alive;
}

bool Engine::playing() const {
  const bool session_playing =
      std::any_of(sessions_.begin(), sessions_.end(), [](const auto& session) { return !session->has_ended(); });
  return session_playing || std::any_of(restarts_.begin(), restarts_.end(),
                                        [](const auto& entry) { return entry.second.pending; });
}

int Engine::restarts(const std::string& qq) const {
  const auto restart = restarts_.find(qq);
  return restart == restarts_.end() ? 0 : restart->second.series.total();
}

void Engine::account_ended(int exit_code) {
  // The code is kept even while others play: accounts ending with 0, 4 and then 1 end the program
  // with 4.
  worst_exit_code_ = std::max(worst_exit_code_, exit_code);
  if (!playing()) end_program(worst_exit_code_);
}

void Engine::restart_session(AccountSession* session) {
  // The request arrives queued, so the session may be gone by now; the pointer is only compared
  // until it is found among the owned ones.
  const bool alive = std::any_of(sessions_.begin(), sessions_.end(),
                                 [session](const auto& owned) { return owned.get() == session; });
  if (!alive || session->has_ended() || stop_.requested()) return;
  const LoggedInAccount account = session->account();
  const std::vector<std::string> cookies = session->http().cookie_lines();
  Restart& restart = restarts_[account.qq];
  session->close_play();
  // Set before end(), whose signal may lead to account_ended: with no other account playing, that
  // would otherwise end the program instead of restarting.
  restart.pending = true;
  session->end(SessionEndReason::Restarting);
  const int64_t pause_us = restart.series.next_pause_us(clock_->now_ms());
  emit session_restarting(session, pause_us);
  // The old session stays until the new one is there, so a window bound to it can be replaced.
  const QPointer<AccountSession> old(session);
  restart.timer = clock_->create_timer([this, account, cookies, old] {
    Restart& due = restarts_[account.qq];
    // close_all_sessions clears the flag to cancel a restart during its pause.
    if (!due.pending) return;
    due.pending = false;
    auto connection = std::make_unique<AccountConnection>(*clock_, stop_, cookies);
    add_session(std::make_unique<AccountSession>(*this, account, std::move(connection)));
    if (old) discard(old);
  });
  restart.timer->set_single_shot(true);
  // Microseconds become milliseconds: 1500000 gives 1500.
  restart.timer->start(pause_us / 1000);
}

void Engine::discard(AccountSession* session) {
  const auto owned = std::find_if(sessions_.begin(), sessions_.end(),
                                  [session](const auto& entry) { return entry.get() == session; });
  if (owned == sessions_.end()) return;
  // release() comes before erase, which would otherwise delete the session at once, perhaps while
  // its own code is on the call stack. Until the deferred deletion it remains a child of the
  // engine.
  owned->release()->deleteLater();
  sessions_.erase(owned);
}

}  // namespace railmate
