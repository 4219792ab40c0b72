#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>

#include "app_account_lock.h"

namespace railmate {

class AccountSession;
class Engine;
class LoginWindow;
class MainWindow;

// The windows of one program run: a login window first; after its login the main window of the
// account's session, which starts it; a fresh login window when the user switches; a fresh main
// window when the session is created anew after a restart.
class ProgramWindows : public QObject {
  Q_OBJECT

 public:
  explicit ProgramWindows(Engine& engine, QObject* parent = nullptr);
  ~ProgramWindows() override;

  // Shows a new, empty login window.
  LoginWindow* open_login_window();

  QWidget* main_window() const;

 private:
  void logged_in();
  void open_main_window(AccountSession* session);

  Engine& engine_;
  AccountLock lock_;
  QPointer<LoginWindow> login_window_;
  QPointer<MainWindow> main_window_;
  std::string version_text_;
};

}  // namespace railmate
