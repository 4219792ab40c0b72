#pragma once

#include "engine/notifications/notification.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace railmate {

class Clock;
class SecretKeyring;
struct NotificationSettings;

// The mail password: RAILMATE_SMTP_PASSWORD when set, else the keyring's entry for the user.
std::string smtp_password(const NotificationSettings& settings, SecretKeyring& keyring);

// The channels the settings switch on. The desktop channel is the front-end's when it has one
// (the tray), else the desktop's notification service when a session bus exists.
std::vector<std::unique_ptr<NotificationChannel>> notification_channels(
    const NotificationSettings& settings, const std::string& smtp_password,
    std::unique_ptr<NotificationChannel> front_end_desktop = {});

// `railmate --notify-test`: one test message on every channel, one line per channel on `out`;
// 0 when every channel delivered it, 1 otherwise (also when none is configured).
int run_notify_test(const std::vector<std::unique_ptr<NotificationChannel>>& channels, const Clock& clock,
                    std::ostream& out);

}  // namespace railmate
