#include "app_gui.h"

#include "login_window.h"
#include "main_window.h"

#include "engine/engine.h"

namespace railmate {

GuiApp::GuiApp(Engine& engine, QObject* parent)
    : QObject(parent), engine_(engine), lock_(engine.store().path().parent_path()) {}

GuiApp::~GuiApp() {
  delete main_window_;
  delete login_window_;
}

LoginWindow* GuiApp::open_login_window() {
  delete login_window_;
  // Not deleted on close: closing it during a login's wait ends the program, and the handler
  // below on the stack still uses the window.
  login_window_ = new LoginWindow(engine_, &lock_);
  // Queued: the main window's creation runs the whole session start, which must not nest inside
  // the login button's handler.
  connect(login_window_, &LoginWindow::logged_in, this, &GuiApp::open_main_window, Qt::QueuedConnection);
  login_window_->show();
  if (main_window_) main_window_->deleteLater();
  return login_window_;
}

void GuiApp::open_main_window() {
  std::string version_text = kVersion;
  if (login_window_) {
    version_text = login_window_->version_text();
    login_window_->deleteLater();
  }
  auto* window = new MainWindow(engine_, version_text);  // starts the session once shown
  window->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &MainWindow::user_switch_requested, this, &GuiApp::open_login_window);
  main_window_ = window;
  window->show();
}

}  // namespace railmate
