#pragma once

#include <optional>
#include <string>

namespace railmate {

class SettingsStore;

// The [railmate] keys that say where notifications go; empty means the channel is off. The mail
// password is never in the file: it comes from RAILMATE_SMTP_PASSWORD or the keyring.
struct NotificationSettings {
  bool desktop = false;        // notify_desktop=1
  std::string webhook;         // notify_webhook: URL receiving a JSON POST
  std::string ntfy;            // notify_ntfy: URL receiving the text, titled by a header
  std::string smtp;            // notify_smtp: smtps://host:port (or smtp:// with STARTTLS)
  std::string smtp_user;       // notify_smtp_user, also the sender's address
  std::string mail_to;         // notify_mail_to
  std::string ca_file;         // notify_ca_file: extra certificates to trust (a server of one's own)
  bool daily_summary = false;  // notify_daily_summary=1

  bool any() const { return desktop || !webhook.empty() || !ntfy.empty() || mail(); }
  bool mail() const { return !smtp.empty() && !mail_to.empty(); }
  bool operator==(const NotificationSettings&) const = default;
};

NotificationSettings load_notification_settings(const SettingsStore& store);
bool save_notification_settings(SettingsStore& store, const NotificationSettings& settings);

// The keyring entry that holds the mail password of `smtp_user`.
std::string smtp_keyring_account(const std::string& smtp_user);

}  // namespace railmate
