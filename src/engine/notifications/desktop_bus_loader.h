#pragma once

#include "engine/notifications/notification.h"

#include <memory>
#include <string>

namespace railmate {

// The desktop's notification service on `bus_address` (empty: the session bus), from the
// module beside the program; nullptr when the module is missing or no session bus answers.
std::unique_ptr<NotificationChannel> load_desktop_bus_channel(const std::string& bus_address = {});

}  // namespace railmate
