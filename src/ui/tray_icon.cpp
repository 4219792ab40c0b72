/*
 * Swaps a window for a tray icon and back. hide_window() creates the icon on first use, and a
 * click on it leads to restore_window(), which hides the icon and shows the window.
 */
#include "tray_icon.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

namespace railmate {

QIcon tray_image(const QIcon& preferred) {
  return preferred.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : preferred;
}

// The window is also the parent, so this object and its icon go with it.
TrayIcon::TrayIcon(QWidget& window) : QObject(&window), window_(window) {}

bool TrayIcon::hide_window(const QString& tip, const QString& balloon) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  if (!icon_) {
    icon_ = new QSystemTrayIcon(tray_image(window_.windowIcon()), this);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) restore_window();
    });
  }
  icon_->setToolTip(tip);
  icon_->show();
  // Hidden only after the icon is shown, so the way back exists first.
  window_.hide();
  icon_->showMessage(QStringLiteral("Railmate"), balloon, QSystemTrayIcon::Information, kBalloonMs);
  return true;
}

void TrayIcon::restore_window() {
  remove();
  window_.showNormal();
  window_.activateWindow();
}

void TrayIcon::remove() {
  // Hidden, not deleted: the next hide_window() reuses the icon and its connection.
  if (icon_) icon_->hide();
}

bool TrayIcon::shown() const { return icon_ && icon_->isVisible(); }

}  // namespace railmate
