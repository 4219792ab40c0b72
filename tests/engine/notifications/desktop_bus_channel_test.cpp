#include "engine/notifications/desktop_bus_loader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <gtest/gtest.h>

#include <future>

namespace railmate {
namespace {

// The desktop's notification service as far as Notify goes.
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList received;

 public slots:
  // QtDBus derives the method's D-Bus signature from these parameter types, so the unnamed ones
  // must stay although they are unused; without them the call wouldn't match. The returned number
  // is the notification's id, which the caller waits for.
  uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    received << app + "|" + summary + "|" + body;
    return 1;
  }
};

TEST(DesktopBusChannel, NotifiesTheDesktopsServiceOnASessionBus) {
  // A session bus of the test's own, as dbus-run-session would start.
  QProcess daemon;
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!daemon.waitForStarted(5'000)) GTEST_SKIP() << "dbus-daemon is not installed";
  ASSERT_TRUE(daemon.waitForReadyRead(10'000));
  const QString address = QString::fromUtf8(daemon.readLine().trimmed());
  {
    QDBusConnection server_bus = QDBusConnection::connectToBus(address, "notification-server");
    ASSERT_TRUE(server_bus.isConnected());
    NotificationServer server;
    ASSERT_TRUE(server_bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server_bus.registerService("org.freedesktop.Notifications"));

    const std::unique_ptr<NotificationChannel> channel = load_desktop_bus_channel(address.toStdString());
    ASSERT_NE(channel, nullptr);
    // The channel blocks for the answer, which this thread's loop gives: send from another.
    auto sent = std::async(std::launch::async, [&channel] {
      return channel->send({"10001", "account_blocked", "railmate QQ 10001：账号被封", "请看一看", 0});
    });
    while (sent.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) QCoreApplication::processEvents();
    const Delivery delivery = sent.get();
    EXPECT_TRUE(delivery.delivered) << delivery.detail;
    EXPECT_EQ(server.received, QStringList{QString::fromUtf8("railmate|railmate QQ 10001：账号被封|请看一看")});

    server_bus.unregisterService("org.freedesktop.Notifications");
    EXPECT_FALSE(channel->send({"10001", "test", "t", "b", 0}).delivered);  // nobody serves it now
  }
  QDBusConnection::disconnectFromBus("notification-server");
  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace
}  // namespace railmate

#include "desktop_bus_channel_test.moc"
