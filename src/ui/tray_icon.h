#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;
class QWidget;

namespace railmate {

// `preferred`, or a plain computer where the program has no icon.
QIcon tray_image(const QIcon& preferred);

// The window's icon in the notification area while the window is minimised away. Where the
// desktop has no notification area the window is never hidden: the user could not get it back.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBalloonMs = 8000;

  explicit TrayIcon(QWidget& window);

  // Hides the window into the notification area with `tip` and shows `balloon` for 8 seconds;
  // false (and the window left alone) when there is no notification area.
  bool hide_window(const QString& tip, const QString& balloon);
  // Brings the window back and takes the icon away; nothing when no icon is shown.
  void restore_window();
  void remove();
  bool shown() const;

 private:
  QWidget& window_;
  QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace railmate
