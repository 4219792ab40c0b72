#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>

#include "browser_box.h"
#include "login/start_notices.h"
#include "main_window_state.h"

class QGroupBox;
class QListView;
class QTabWidget;

namespace railmate {

class AccountSession;
class ClickableLabel;
class SessionActions;
class SettingsPage;
class TrayIcon;

// The main window: toolbar, the eleven pages of 选择夹1, the log, the notice ticker, the status bar
// and the safe-mode box, bound to one account's session. Lives until the user quits or switches
// user, or until the session is created anew.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 765;
  static constexpr int kHeight = 597;
  // Pages of 选择夹1.
  enum Page {
    kMainPage = 0,
    kFriendsPage,
    kSettingsPage,
    kHelpPage,
    kRewardPage,
    kMakerPage,
    kRoutesPage,
    kCollectionsPage,
    kCataloguePage,
    kMidAutumnPage,
    kSeriesPage
  };
  // Buttons of 工具条1, left to right.
  enum ToolButton {
    kSwitchUser = 0,
    kShowMain,
    kShowFriends,
    kShowSettings,
    kShowHelp,
    kOpenMakerSite,
    kShowCollections,
    kShowSeries
  };

  // Bound to `session`; once shown, looks at `hosts_file` again as the program's start did, then
  // runs the first-login setup and the session start. `version_text` is what the start-up
  // version check found: "5.5", or "5.5(可更新)" when a newer version was announced.
  explicit MainWindow(AccountSession& session, const std::string& version_text = kVersion,
                      std::filesystem::path hosts_file = kSystemHostsFile, QWidget* parent = nullptr);
  // Over any engine state (tests give fixtures); start() is left to the caller.
  explicit MainWindow(const MainWindowState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Right after creation: the first-login setup (asks, and on Yes waits on the settings page
  // until 保存 or the toolbar ends it) and the welcome lines of the log.
  void start();

  // A toolbar button, as if clicked.
  void toolbar_clicked(int button);
  // 最大化 / 最小化: the log group over the whole window and back.
  void toggle_log_size();
  // Closes the window of a session that was replaced, asking nothing and ending nothing.
  void close_without_asking();

 signals:
  // 更改用户 was confirmed and the play has stopped: the login window opens, this window closes.
  void user_switch_requested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  MainWindow(SessionActions* actions, AccountSession& session, const std::string& version_text,
             std::filesystem::path hosts_file, QWidget* parent);
  void start_session();
  // The maker's pages on 官方网站 and Railmate系列.
  void add_browser_boxes(AccountSession& session);
  // Ends the account without a word when `box` shows a page that is not the maker's intact page.
  void check_maker_page(const BrowserBox* box);
  void make_toolbar();
  void make_pages();
  void make_log_group();
  void make_bottom_row();
  void make_status_bar();
  void place_log_group(bool enlarged);
  void switch_user();
  bool ask(const char* question);

  MainWindowState state_;
  QTabWidget* pages_ = nullptr;
  SettingsPage* settings_page_ = nullptr;
  QGroupBox* log_group_ = nullptr;
  QListView* log_list_ = nullptr;
  ClickableLabel* log_size_ = nullptr;
  TrayIcon* tray_ = nullptr;
  bool closing_confirmed_ = false;
  QPointer<AccountSession> session_;  // with a window made on a session
  std::filesystem::path hosts_file_;
  QPointer<BrowserBox> official_box_;  // 超文本浏览框1; with a session only
  QPointer<BrowserBox> series_box_;    // 超文本浏览框2; with a session only
};

}  // namespace railmate
