#pragma once

#include "engine/notifications/notification.h"

#include <QString>

namespace railmate {

// The desktop's notification service (org.freedesktop.Notifications) on a D-Bus session bus.
class DesktopBusChannel final : public NotificationChannel {
 public:
  // `bus_address` empty: the session bus of DBUS_SESSION_BUS_ADDRESS.
  explicit DesktopBusChannel(QString bus_address = {});
  ~DesktopBusChannel() override;
  std::string name() const override { return "desktop"; }
  Delivery send(const Notification& notification, const std::atomic<bool>* abandon = nullptr) override;

  // True when a session bus can be reached.
  static bool session_bus_available();

 private:
  QString bus_address_;
  QString connection_name_;
};

}  // namespace railmate
