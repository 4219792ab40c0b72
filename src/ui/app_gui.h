#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app_account_lock.h"

namespace railmate {

class Engine;
class LoginWindow;

// The windows of one program run: the login window first; after a login the main window, which
// starts the session; back to the login window when the user switches.
class GuiApp : public QObject {
  Q_OBJECT

 public:
  explicit GuiApp(Engine& engine, QObject* parent = nullptr);
  ~GuiApp() override;

  // Shows a fresh login window; the main window of an earlier session, if any, goes.
  LoginWindow* open_login_window();

  QWidget* main_window() const { return main_window_; }

 private:
  void open_main_window();

  Engine& engine_;
  AccountLock lock_;
  QPointer<LoginWindow> login_window_;
  QPointer<QWidget> main_window_;
};

}  // namespace railmate
