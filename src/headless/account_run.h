#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "headless_options.h"

namespace railmate {

class AccountSession;
class Engine;
class FrontEnd;
class Terminal;
struct HeadlessEnvironment;

// One account of a headless run: its password, its login, its session (and the session created
// anew after a restart), and what its sessions played.
class AccountRun : public QObject {
  Q_OBJECT

 public:
  // Lines of the account go to `out` after `prefix`; notices to `err`.
  AccountRun(Engine& engine, std::string qq, std::string prefix, std::ostream& out, std::ostream& err,
             QObject* parent = nullptr);

  // Logs in, opens the session and runs its start. The exit code when the login failed.
  std::optional<int> log_in_and_start(const HeadlessOptions& options, const HeadlessEnvironment& environment,
                                      FrontEnd& front_end, Terminal& terminal);

  // The closing sequence of its session, keeping what it played.
  void close();
  // What the account ended with: its login's or its session's code, 1 without player data.
  int exit_code() const { return exit_code_; }
  // What the account played, on one line of `err`.
  void tell_summary(int64_t ran_ms) const;

 private:
  struct Totals {
    int64_t dispatched = 0;
    int64_t exp = 0;
    int64_t coins = 0;
  };

  void bind(AccountSession* session);
  void add_totals(AccountSession& session);

  Engine& engine_;
  std::string qq_;
  std::string prefix_;
  std::ostream& out_;
  std::ostream& err_;
  QPointer<AccountSession> session_;
  Totals totals_;
  int exit_code_ = 0;
};

}  // namespace railmate
