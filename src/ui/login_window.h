#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "login/login_flow.h"
#include "login/start_notices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWebEngineView;

namespace railmate {

class AccountLock;
class AccountLogin;
class BrowserBox;
class Engine;

// The program's first window, "Railmate - 登录": the normal login with saved accounts and picture
// codes, the quick login in a browser, the site and route-management boxes and the update notice.
// Each window runs a login of its own, so it starts empty. Its boxes show the login's flow and
// the handlers run it; the window adds no logic of its own.
class LoginWindow : public QWidget {
  Q_OBJECT

 public:
  // With a lock, an account another program plays is refused before any login request.
  explicit LoginWindow(Engine& engine, AccountLock* lock = nullptr, QWidget* parent = nullptr);
  ~LoginWindow() override;

  // Fills the account and password boxes, then presses the login button once the window has come
  // up (the demo).
  void log_in_soon(const std::string& account, const std::string& password);

  // The login this window runs; once logged_in, the engine opens its session from it.
  AccountLogin& login() { return *login_; }

  // "5.5", or "5.5(可更新)" once the version check announced a newer version.
  const std::string& version_text() const { return version_text_; }

 signals:
  // The login's flow holds the account; the window has hidden itself.
  void logged_in();

 private:
  void build_normal_tab(QWidget* tab);
  void build_update_notice();
  void build_fast_tab(QWidget* tab);
  void fill_accounts();
  void start_notices();
  void show_version_notice(const VersionNotice& notice);

  // Both ways between the boxes and the flow.
  void take_boxes();
  void show_flow();
  void place_login_button();

  void press_login();
  void account_chosen(int index);
  void check_code();
  void site_box_clicked();
  void fast_page_loaded(bool ok);
  void connect_fast_browser(QWebEngineView* view);
  void handle(LoginFlow::Outcome outcome);
  bool account_allowed(const std::string& qq);

  bool eventFilter(QObject* watched, QEvent* event) override;

  Engine& engine_;
  std::unique_ptr<AccountLogin> login_;
  LoginFlow& flow_;
  AccountLock* lock_;
  std::unique_ptr<VersionCheck> version_check_;
  std::string version_text_ = kVersion;
  bool busy_ = false;  // a handler waits for the network; the buttons are disabled meanwhile
  bool done_ = false;

  QTabWidget* tabs_ = nullptr;
  QComboBox* account_box_ = nullptr;
  QLineEdit* password_box_ = nullptr;
  QLineEdit* code_box_ = nullptr;
  QLabel* picture_box_ = nullptr;
  QLabel* code_caption_ = nullptr;
  QPushButton* login_button_ = nullptr;
  QCheckBox* qzone_box_ = nullptr;
  QCheckBox* alumni_box_ = nullptr;
  QCheckBox* routes_box_ = nullptr;
  BrowserBox* fast_browser_ = nullptr;
  QLabel* loading_ = nullptr;
  QLabel* update_caption_ = nullptr;
};

}  // namespace railmate
