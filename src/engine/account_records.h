#pragma once

#include "engine/notifications/notification.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace railmate {

class AccountSession;
class Engine;
class NotificationSender;
class NotificationThrottle;
class StatisticsStore;

// What the person who leaves the program running wants kept or told, per account.
struct RecordOptions {
  bool log_file = true;
  // Where the log file goes; nullopt: $XDG_STATE_HOME/railmate/QQ/activity.log. With several
  // accounts each gets this name with "-QQ" before the extension.
  std::optional<std::filesystem::path> log_file_path;
  bool several_accounts = false;
  bool statistics = true;
  std::filesystem::path statistics_file;  // empty: $XDG_STATE_HOME/railmate/stats.sqlite
  bool notifications = true;
  // The front-end's desktop channel (the tray balloon); without one the desktop's service on
  // D-Bus is used when notify_desktop=1.
  std::unique_ptr<NotificationChannel> desktop;
};

// Gives every session the engine opens its log file, its statistics and its notifications, as
// children of the session, so they end with it. Problems are said in the account's activity log.
class AccountRecords : public QObject {
  Q_OBJECT

 public:
  AccountRecords(Engine& engine, RecordOptions options, QObject* parent = nullptr);
  // Ends what it gave sessions still waiting for their deletion (their last counts are written).
  ~AccountRecords() override;

  // Where the log file of `qq` goes; nullopt when there is none.
  std::optional<std::filesystem::path> log_file_of(const std::string& qq) const;

  // The login of `qq` failed: notified like what a session needs a person for (it has none).
  void login_failed(const std::string& qq);

 private:
  void attach(AccountSession& session);
  void tell(const std::string& qq, const QString& line);

  Engine& engine_;
  RecordOptions options_;
  std::unique_ptr<StatisticsStore> statistics_;
  std::unique_ptr<NotificationSender> sender_;
  std::unique_ptr<NotificationThrottle> throttle_;  // shared by the sessions, so a restart does not reset it
  bool daily_summary_ = false;
  // What attach() gave the sessions: it uses the store and the sender, so it cannot outlive them.
  std::vector<QPointer<QObject>> attached_;
};

}  // namespace railmate
