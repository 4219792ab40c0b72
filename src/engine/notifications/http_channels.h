#pragma once

#include "engine/notifications/notification.h"

#include <string>

namespace railmate {

// A generic webhook: the notification as a JSON object, POSTed to the URL.
class WebhookChannel final : public NotificationChannel {
 public:
  WebhookChannel(std::string url, std::string ca_file);
  std::string name() const override { return "webhook"; }
  Delivery send(const Notification& notification, const std::atomic<bool>* abandon = nullptr) override;

 private:
  std::string url_;
  std::string ca_file_;
};

// A push service of the ntfy kind: the body as plain text, the title in a Title header.
class NtfyChannel final : public NotificationChannel {
 public:
  NtfyChannel(std::string url, std::string ca_file);
  std::string name() const override { return "ntfy"; }
  Delivery send(const Notification& notification, const std::atomic<bool>* abandon = nullptr) override;

 private:
  std::string url_;
  std::string ca_file_;
};

// {"qq":…,"event":…,"title":…,"message":…,"time":…}
std::string webhook_json(const Notification& notification);

}  // namespace railmate
