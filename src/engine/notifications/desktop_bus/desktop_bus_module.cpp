// The desktop's notification service, built as a module of its own: the program loads it (and
// with it QtDBus and libdbus) only when desktop notifications are asked for, so every other run
// starts without them.
#include "engine/notifications/desktop_bus/desktop_bus_channel.h"

// `bus_address` empty: the session bus, and nullptr when none can be reached.
extern "C" __attribute__((visibility("default"))) railmate::NotificationChannel* railmate_desktop_bus_channel(
    const char* bus_address) {
  const QString address = QString::fromUtf8(bus_address);
  if (address.isEmpty() && !railmate::DesktopBusChannel::session_bus_available()) return nullptr;
  return new railmate::DesktopBusChannel(address);
}
