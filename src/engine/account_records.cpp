#include "account_records.h"

#include "account_session.h"
#include "engine.h"
#include "engine/log_file/activity_log_file.h"
#include "engine/notifications/notification_channels.h"
#include "engine/notifications/notification_sender.h"
#include "engine/notifications/notification_settings.h"
#include "engine/notifications/notification_throttle.h"
#include "engine/notifications/play_notifier.h"
#include "engine/statistics/statistics_recorder.h"
#include "engine/statistics/statistics_store.h"

#include "automation/play_events.h"
#include "core/activity_log.h"
#include "login/secret_keyring.h"

namespace railmate {

AccountRecords::AccountRecords(Engine& engine, RecordOptions options, QObject* parent)
    : QObject(parent), engine_(engine), options_(std::move(options)) {
  if (options_.statistics) {
    statistics_ = std::make_unique<StatisticsStore>(
        options_.statistics_file.empty() ? default_statistics_path() : options_.statistics_file);
  }
  if (options_.notifications) {
    const NotificationSettings settings = load_notification_settings(engine_.store());
    std::string password;
    // The keyring is asked only when mail is set up; otherwise the password stays empty.
    if (settings.mail()) {
      SystemKeyring keyring(engine_.clock());
      password = smtp_password(settings, keyring);
    }
    sender_ = std::make_unique<NotificationSender>(
        engine_.clock(), notification_channels(settings, password, std::move(options_.desktop)));
    throttle_ = std::make_unique<NotificationThrottle>(engine_.clock());
    daily_summary_ = settings.daily_summary;
    connect(sender_.get(), &NotificationSender::dropped, this,
            [this](const QString& qq, const QString& line) { tell(qq.toStdString(), line); });
  }
  // The signal reports only sessions opened from now on, so this object has to exist before the
  // first one is opened.
  connect(&engine_, &Engine::session_opened, this, [this](AccountSession* session) { attach(*session); });
}

AccountRecords::~AccountRecords() {
  // Runs before the members are destroyed, so the store and the sender still exist while these
  // objects end. Objects already deleted with their session read as null, and deleting null does
  // nothing.
  for (const QPointer<QObject>& object : attached_) delete object.data();
}

std::optional<std::filesystem::path> AccountRecords::log_file_of(const std::string& qq) const {
  if (!options_.log_file) return std::nullopt;
  if (!options_.log_file_path) return default_log_file_path(qq);
  if (!options_.several_accounts) return options_.log_file_path;
  const std::filesystem::path& path = *options_.log_file_path;
  // With several accounts, logs/rail.log becomes logs/rail-12345.log for the account 12345.
  return path.parent_path() / (path.stem().string() + "-" + qq + path.extension().string());
}

void AccountRecords::login_failed(const std::string& qq) {
  if (sender_) notify_attention(engine_.clock(), *sender_, *throttle_, qq, {.kind = Attention::LoginFailed, .message = {}});
}

void AccountRecords::attach(AccountSession& session) {
  // Forgets objects that went away with their sessions, so the list does not grow with every
  // session opened.
  std::erase_if(attached_, [](const QPointer<QObject>& object) { return object.isNull(); });
  const std::string qq = session.qq();
  if (const std::optional<std::filesystem::path> path = log_file_of(qq)) {
    auto* file = new ActivityLogFile(engine_.clock(), {*path}, &session);
    file->follow(session.log());
    attached_.emplace_back(file);
    // The session is the connection's context, so the handler goes when the session does.
    connect(file, &ActivityLogFile::write_failed, &session, [this, qq](const QString& text) { tell(qq, text); });
  }
  if (statistics_) {
    auto* recorder = new StatisticsRecorder(engine_.clock(), *statistics_, qq, session.events(), &session);
    attached_.emplace_back(recorder);
    connect(recorder, &StatisticsRecorder::write_failed, &session, [this, qq](const QString& text) { tell(qq, text); });
  }
  if (sender_ && sender_->has_channels()) {
    attached_.emplace_back(
        new PlayNotifier(engine_.clock(), *sender_, *throttle_, qq, session.events(), daily_summary_, &session));
  }
}

// Finds the session by account at the moment of the message, because the one that caused it may
// have been replaced. Ended sessions are passed over, and with no live session for the account the
// line is dropped.
void AccountRecords::tell(const std::string& qq, const QString& line) {
  for (AccountSession* session : engine_.sessions()) {
    if (session->qq() == qq && !session->has_ended()) session->log().log_line(line.toStdString());
  }
}

}  // namespace railmate
