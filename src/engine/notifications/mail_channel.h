#pragma once

#include "engine/notifications/notification.h"

#include <string>

namespace railmate {

struct NotificationSettings;

// Mail over SMTP, always over TLS (smtps://, or smtp:// with STARTTLS required), logging in as
// the configured user, who is also the sender.
class MailChannel final : public NotificationChannel {
 public:
  MailChannel(const NotificationSettings& settings, std::string password);
  std::string name() const override { return "mail"; }
  Delivery send(const Notification& notification, const std::atomic<bool>* abandon = nullptr) override;

 private:
  std::string url_;
  std::string user_;
  std::string mail_to_;
  std::string ca_file_;
  std::string password_;
};

// The whole message: headers (the subject encoded for any text) and the body, lines ended by CRLF.
std::string mail_message(const Notification& notification, const std::string& from, const std::string& to);

}  // namespace railmate
