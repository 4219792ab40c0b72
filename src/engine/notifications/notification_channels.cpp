#include "engine/notifications/notification_channels.h"

#include "engine/notifications/desktop_bus_loader.h"
#include "engine/notifications/http_channels.h"
#include "engine/notifications/mail_channel.h"
#include "engine/notifications/notification_settings.h"
#include "engine/notifications/play_notifier.h"

#include "login/secret_keyring.h"

#include <cstdlib>
#include <ostream>

namespace railmate {

std::string smtp_password(const NotificationSettings& settings, SecretKeyring& keyring) {
  // A variable that is set but empty still wins over the keyring, since only a null pointer falls
  // through.
  if (const char* password = std::getenv("RAILMATE_SMTP_PASSWORD")) return password;
  // Without a user there is no entry to name, so the keyring is not asked.
  if (settings.smtp_user.empty()) return {};
  return keyring.read(smtp_keyring_account(settings.smtp_user)).value_or(std::string());
}

std::vector<std::unique_ptr<NotificationChannel>> notification_channels(
    const NotificationSettings& settings, const std::string& smtp_password,
    std::unique_ptr<NotificationChannel> front_end_desktop) {
  std::vector<std::unique_ptr<NotificationChannel>> channels;
  if (settings.desktop) {
    if (front_end_desktop) {
      channels.push_back(std::move(front_end_desktop));
    } else if (std::unique_ptr<NotificationChannel> bus = load_desktop_bus_channel()) {
      channels.push_back(std::move(bus));
    }
  }
  if (!settings.webhook.empty()) channels.push_back(std::make_unique<WebhookChannel>(settings.webhook, settings.ca_file));
  if (!settings.ntfy.empty()) channels.push_back(std::make_unique<NtfyChannel>(settings.ntfy, settings.ca_file));
  if (settings.mail()) channels.push_back(std::make_unique<MailChannel>(settings, smtp_password));
  return channels;
}

int run_notify_test(const std::vector<std::unique_ptr<NotificationChannel>>& channels, const Clock& clock,
                    std::ostream& out) {
  if (channels.empty()) {
    out << "No notification channel is configured (notify_* in the settings file's [railmate] section)." << std::endl;
    return 1;
  }
  const Notification test = test_notification(clock);
  bool all_delivered = true;
  for (const auto& channel : channels) {
    const Delivery delivery = channel->send(test);
    // The send has already happened here, so one failed channel does not keep the later ones from
    // being tried.
    all_delivered = all_delivered && delivery.delivered;
    out << channel->name() << ": " << (delivery.delivered ? "delivered" : "not delivered (" + delivery.detail + ")")
        << std::endl;
  }
  return all_delivered ? 0 : 1;
}

}  // namespace railmate
