/*
 * Maps the notification settings to and from named text values in the store. Loading and saving
 * walk the same two tables of key name and member pointer, so a new text or switch setting needs
 * one table row and cannot be loaded but forgotten on saving.
 */
#include "engine/notifications/notification_settings.h"

#include "core/app_config.h"
#include "core/settings_store.h"

#include <utility>
#include <vector>

namespace railmate {
namespace {

struct TextKey {
  const char* name;
  std::string NotificationSettings::*field;
};
constexpr TextKey kTextKeys[] = {
    {"notify_webhook", &NotificationSettings::webhook},     {"notify_ntfy", &NotificationSettings::ntfy},
    {"notify_smtp", &NotificationSettings::smtp},           {"notify_smtp_user", &NotificationSettings::smtp_user},
    {"notify_mail_to", &NotificationSettings::mail_to},     {"notify_ca_file", &NotificationSettings::ca_file},
};

struct SwitchKey {
  const char* name;
  bool NotificationSettings::*field;
};
constexpr SwitchKey kSwitchKeys[] = {
    {"notify_desktop", &NotificationSettings::desktop},
    {"notify_daily_summary", &NotificationSettings::daily_summary},
};

}  // namespace

NotificationSettings load_notification_settings(const SettingsStore& store) {
  NotificationSettings settings;
  for (const TextKey& key : kTextKeys) settings.*key.field = store.read(kAppConfigSection, key.name);
  // Only the exact text "1" switches on; "true" or "yes" read as off.
  for (const SwitchKey& key : kSwitchKeys) settings.*key.field = store.read(kAppConfigSection, key.name) == "1";
  return settings;
}

bool save_notification_settings(SettingsStore& store, const NotificationSettings& settings) {
  std::vector<std::pair<std::string, std::string>> values;
  // Empty texts are handed over too, so a cleared field reaches the store instead of being left
  // out.
  for (const TextKey& key : kTextKeys) values.emplace_back(key.name, settings.*key.field);
  for (const SwitchKey& key : kSwitchKeys) values.emplace_back(key.name, settings.*key.field ? "1" : "0");
  return store.write_all(kAppConfigSection, values);
}

std::string smtp_keyring_account(const std::string& smtp_user) { return "smtp:" + smtp_user; }

}  // namespace railmate
