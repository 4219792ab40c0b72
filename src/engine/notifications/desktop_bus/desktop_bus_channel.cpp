#include "engine/notifications/desktop_bus/desktop_bus_channel.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

#include <QVariantMap>
#include <atomic>

namespace railmate {
namespace {

constexpr int kReplyTimeoutMs = 5'000;
constexpr int kShownMs = -1;  // as long as the server decides

QString next_connection_name() {
  static std::atomic<int> count{0};
  return QStringLiteral("railmate-notifications-%1").arg(count++);
}

}  // namespace

DesktopBusChannel::DesktopBusChannel(QString bus_address)
    : bus_address_(std::move(bus_address)), connection_name_(next_connection_name()) {}

DesktopBusChannel::~DesktopBusChannel() {
  if (!bus_address_.isEmpty()) QDBusConnection::disconnectFromBus(connection_name_);
}

bool DesktopBusChannel::session_bus_available() { return QDBusConnection::sessionBus().isConnected(); }

Delivery DesktopBusChannel::send(const Notification& notification, const std::atomic<bool>*) {
  QDBusConnection bus = bus_address_.isEmpty() ? QDBusConnection::sessionBus()
                                               : QDBusConnection::connectToBus(bus_address_, connection_name_);
  if (!bus.isConnected()) return {false, "no D-Bus session bus: " + bus.lastError().message().toStdString()};
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("railmate") << 0u << QStringLiteral("railmate") << QString::fromStdString(notification.title)
       << QString::fromStdString(notification.body) << QStringList() << QVariantMap() << kShownMs;
  const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) return {false, reply.errorMessage().toStdString()};
  return {true, {}};
}

}  // namespace railmate
