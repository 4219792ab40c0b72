#include "program_windows.h"

#include "login_window.h"
#include "main_window.h"

#include "engine/account_session.h"
#include "engine/engine.h"

namespace railmate {

ProgramWindows::ProgramWindows(Engine& engine, QObject* parent)
    : QObject(parent), engine_(engine), lock_(engine.store().path().parent_path()), version_text_(kVersion) {
  connect(&engine_, &Engine::session_opened, this, &ProgramWindows::open_main_window);
}

ProgramWindows::~ProgramWindows() {
  delete main_window_;
  delete login_window_;
}

QWidget* ProgramWindows::main_window() const { return main_window_; }

LoginWindow* ProgramWindows::open_login_window() {
  delete login_window_;
  // Not deleted on close: closing it during a login's wait ends the program, and the handler
  // below on the stack still uses the window.
  login_window_ = new LoginWindow(engine_, &lock_);
  // Queued: the main window's creation runs the whole session start, which must not nest inside
  // the login button's handler.
  connect(login_window_, &LoginWindow::logged_in, this, &ProgramWindows::logged_in, Qt::QueuedConnection);
  login_window_->show();
  return login_window_;
}

void ProgramWindows::logged_in() {
  if (!login_window_) return;
  version_text_ = login_window_->version_text();
  engine_.open_session(login_window_->login());  // session_opened brings the main window
  login_window_->deleteLater();
}

void ProgramWindows::open_main_window(AccountSession* session) {
  const QPointer<MainWindow> replaced = main_window_;
  auto* window = new MainWindow(*session, version_text_);  // starts the session once shown
  window->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &MainWindow::user_switch_requested, this, &ProgramWindows::open_login_window);
  main_window_ = window;
  window->show();
  // A session created anew replaces the window of the one before (shown first, so the program
  // never runs out of windows).
  if (replaced) replaced->close_without_asking();
}

}  // namespace railmate
