#pragma once

#include "engine/notifications/notification.h"

#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;
class QTimer;

namespace railmate {

// The program's icon in the notification area as a notification's balloon: it comes with the
// balloon and goes when the balloon has been shown. Lives on the GUI thread.
class TrayBalloons : public QObject {
  Q_OBJECT

 public:
  explicit TrayBalloons(QObject* parent = nullptr);

  void show(const QString& title, const QString& body);
  bool showing() const;

 private:
  QSystemTrayIcon* icon_ = nullptr;
  QTimer* hide_ = nullptr;
};

// A channel turning each notification into a balloon of `balloons`, which must outlive it. The
// balloon is handed to the GUI thread, so send() returns at once from any thread.
std::unique_ptr<NotificationChannel> balloon_channel(TrayBalloons& balloons);

// The desktop channel of the windowed program: the program's balloons. Nullptr where the desktop
// has no notification area (the engine then uses the desktop's notification service when a
// session bus exists). Call on the GUI thread.
std::unique_ptr<NotificationChannel> tray_desktop_channel();

}  // namespace railmate
