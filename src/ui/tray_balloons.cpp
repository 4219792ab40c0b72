/*
 * Shows notifications as balloons of a tray icon that is visible only around them. The channel's
 * send() may run on any thread: it copies the texts and queues a call to TrayBalloons, which shows
 * icon and balloon on its own thread and starts the timer that hides the icon again.
 * tray_desktop_channel() keeps one TrayBalloons for all the channels it makes.
 */
#include "tray_balloons.h"

#include "tray_icon.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace railmate {
namespace {

class TrayBalloonChannel final : public NotificationChannel {
 public:
  explicit TrayBalloonChannel(TrayBalloons& balloons) : balloons_(balloons) {}
  std::string name() const override { return "desktop"; }

  Delivery send(const Notification& notification, const std::atomic<bool>*) override {
    const QString title = QString::fromStdString(notification.title);
    const QString body = QString::fromStdString(notification.body);
    // The queued call captures this pointer and not the channel, so the channel may be gone before
    // it runs.
    TrayBalloons* balloons = &balloons_;
    const bool posted = QMetaObject::invokeMethod(
        balloons, [balloons, title, body] { balloons->show(title, body); }, Qt::QueuedConnection);
    // Success means the call was queued, not that the balloon was seen.
    if (!posted) return {false, "the notification area did not take the balloon"};
    return {true, {}};
  }

 private:
  TrayBalloons& balloons_;
};

}  // namespace

TrayBalloons::TrayBalloons(QObject* parent) : QObject(parent) {
  icon_ = new QSystemTrayIcon(tray_image(QApplication::windowIcon()), this);
  icon_->setToolTip(QStringLiteral("Railmate"));
  hide_ = new QTimer(this);
  hide_->setSingleShot(true);
  connect(hide_, &QTimer::timeout, icon_, &QSystemTrayIcon::hide);
  // A click hides the icon early; the timer still running then finds it hidden, which does no
  // harm.
  connect(icon_, &QSystemTrayIcon::messageClicked, icon_, &QSystemTrayIcon::hide);
}

// Each balloon restarts the single timer: one at 0 s and another at 3 s leave the icon until 11 s.
void TrayBalloons::show(const QString& title, const QString& body) {
  icon_->show();
  icon_->showMessage(title, body, QSystemTrayIcon::Information, TrayIcon::kBalloonMs);
  // A balloon belongs to its icon: the icon stays while the newest balloon is shown.
  hide_->start(TrayIcon::kBalloonMs);
}

bool TrayBalloons::showing() const { return icon_->isVisible(); }

std::unique_ptr<NotificationChannel> balloon_channel(TrayBalloons& balloons) {
  return std::make_unique<TrayBalloonChannel>(balloons);
}

std::unique_ptr<NotificationChannel> tray_desktop_channel() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  // The application's child: it outlives every sender, which ends before the application.
  static QPointer<TrayBalloons> balloons;
  // The QPointer turns null when the application deletes its child, so a later application would
  // get a new object.
  if (!balloons) balloons = new TrayBalloons(qApp);
  return balloon_channel(*balloons);
}

}  // namespace railmate
