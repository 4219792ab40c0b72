#pragma once

#include <QObject>

#include "main_window_state.h"

namespace railmate {

class AccountSession;

// The main window's buttons on the account's session: each click is one session slot.
class SessionActions : public QObject, public MainWindowActions {
  Q_OBJECT

 public:
  explicit SessionActions(AccountSession& session, QObject* parent = nullptr);

  // The window's view of the session, with these actions behind its buttons; `version_text` as
  // the login window's version check left it.
  MainWindowState state(const std::string& version_text);

  void toggle_hangup() override;
  bool safe_mode_clicked(bool checked) override;
  void refresh_info() override;
  void confirm_routes() override;
  void reload_routes() override;
  void refresh_friends() override;
  void refresh_collections() override;
  void load_cargo_catalogue() override;
  void show_cargo_buildings(int row) override;
  bool save_settings() override;
  void house_priority_changed() override;
  void set_optimise_passengers(bool on) override;
  void switch_user() override;
  void end_program() override;

 signals:
  // The account's session has ended for 更改用户; the program opens the login window.
  void user_switch_requested();
  // 刷新信息 has run its start (and was not called off): the window checks the maker's page.
  void info_refreshed();

 private:
  AccountSession& session_;
};

}  // namespace railmate
