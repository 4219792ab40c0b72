#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "login/start_notices.h"

namespace railmate {

class ActivityLog;
class Clock;
class FrontEnd;
class MidAutumn;
class PlayState;
class PlayerSummary;
class RewardPage;
class RouteManagement;
class SecretKeyring;
class SettingsFacade;
struct CargoCatalogue;
struct CollectionsState;
struct FriendsState;
struct GameTables;
struct HouseRecord;
struct TrainKindChoice;

// What the buttons of the main window ask of the account's session, one slot each. The window
// holds no play logic: a click calls one of these and the window shows the state the session
// changes.
class MainWindowActions {
 public:
  virtual ~MainWindowActions() = default;

  virtual void toggle_hangup() = 0;                  // 按钮_挂机
  virtual bool safe_mode_clicked(bool checked) = 0;  // 选择框17; the box's state afterwards
  virtual void refresh_info() = 0;                   // 按钮_刷新信息
  virtual void confirm_routes() = 0;                 // 按钮_确认线路
  virtual void reload_routes() = 0;                  // 按钮_不显示
  virtual void refresh_friends() = 0;                // 按钮_刷新好友
  virtual void refresh_collections() = 0;            // 按钮8
  virtual void load_cargo_catalogue() = 0;           // 按钮_刷新图谱查询
  virtual void show_cargo_buildings(int row) = 0;    // a row of the passenger catalogue selected
  // 保存: writes the live settings to the file; false when it could not be written.
  virtual bool save_settings() = 0;
  // The house priority lists changed: boarding follows them at once.
  virtual void house_priority_changed() = 0;
  // 选择框7 (优化乘客): a switch of this session only, read by the passenger loading.
  virtual void set_optimise_passengers(bool on) = 0;
  // 更改用户 confirmed: the closing sequence ends the account's session (returning once the
  // hang-up has wound down); the program opens an empty login window.
  virtual void switch_user() = 0;
  // The window is closing: the closing sequence, then the program ends, and every wait of a
  // start sequence still running ends with it.
  virtual void end_program() = 0;
};

// The session state the main window binds to; all of it outlives the window.
struct MainWindowState {
  std::string qq;
  std::string maker_site;  // the maker's web page (官方网站)
  SettingsFacade& settings;
  Settings& live_settings;  // the account's live settings: the settings page edits them
  FrontEnd& front_end;
  ActivityLog& log;
  PlayerSummary& summary;
  PlayState& play;
  RewardPage& rewards;
  GameTables& tables;
  const std::vector<HouseRecord>& houses;
  FriendsState& friends;
  CollectionsState& collections;
  CargoCatalogue& cargo;
  const TrainKindChoice& train_kinds;
  MainWindowActions& actions;
  std::string version_text = kVersion;  // "5.5(可更新)" when the start-up check found a newer version
  std::string support_mail{};           // the maker's support address; empty: no bug-report line
  // The account's route management (线路管理, 按钮_线路管理) and mid-autumn event (中秋猜题); a
  // window without them shows those pages as still to come.
  RouteManagement* routes = nullptr;
  MidAutumn* mid_autumn = nullptr;
  // The program's keyring (the mail password of notifications) and clock; without them the
  // settings page shows no notification settings.
  SecretKeyring* keyring = nullptr;
  const Clock* clock = nullptr;
};

}  // namespace railmate
