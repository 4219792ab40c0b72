/*
 * Supplies what a main window needs without an engine or a login: real state objects over a
 * temporary settings file, a recorder for the front end and one for the session's actions. A test
 * prepares the fixture, builds a window from state(), then changes the state objects or clicks
 * widgets and looks at the other side. The fixture has to outlive the window and has to keep its
 * member order, since later members are built from earlier ones.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

#include "named_child.h"
#include "automation/game_tables.h"
#include "automation/play_state.h"
#include "automation/reward_page.h"
#include "core/activity_log.h"
#include "core/clock.h"
#include "core/front_end.h"
#include "core/settings_facade.h"
#include "core/settings_store.h"
#include "recording_front_end.h"
#include "game/cargo_catalogue.h"
#include "game/collections_loader.h"
#include "game/friends_loader.h"
#include "game/player_summary.h"
#include "main_window.h"

namespace railmate::testing_support {

// Counts what the window asked of the account's session.
class RecordingActions final : public MainWindowActions {
 public:
  // Both arguments are kept as references, so they have to outlive this object.
  RecordingActions(PlayState& play, const Settings& live) : play_(play), live(live) {}

  void toggle_hangup() override {
    ++toggles;
    // Flips the real play state as well as counting, so a window that follows the play state shows
    // the change.
    play_.set_hangup_running(!play_.hangup_running());
  }
  // Without a prepared answer the click is accepted as it is. With safe_mode_answer set to true, a
  // click that clears the box (checked is false) gets true back, as if the user had decided to
  // keep safe mode on.
  bool safe_mode_clicked(bool checked) override { return safe_mode_answer.value_or(checked); }
  void refresh_info() override { ++refreshes; }
  // The empty overrides leave no trace, so a test cannot tell whether the window called them.
  void confirm_routes() override {}
  void reload_routes() override {}
  void refresh_friends() override {}
  void refresh_collections() override {}
  void load_cargo_catalogue() override {}
  void show_cargo_buildings(int row) override { cargo_rows.push_back(row); }
  bool save_settings() override {
    // Stores a copy, so later edits of the live settings leave the recorded ones alone.
    saved.push_back(live);
    return save_result;
  }
  void house_priority_changed() override { ++priority_changes; }
  void set_optimise_passengers(bool on) override { optimise_passengers = on; }
  void switch_user() override { ++user_switches; }
  void end_program() override { ++program_ends; }

  int toggles = 0;
  bool optimise_passengers = false;
  int refreshes = 0;
  int priority_changes = 0;
  int user_switches = 0;
  int program_ends = 0;
  std::optional<bool> safe_mode_answer;
  std::vector<int> cargo_rows;
  std::vector<Settings> saved;  // the live settings at each 保存
  bool save_result = true;

 private:
  PlayState& play_;
  const Settings& live;
};

// The session state a main window binds to, for one account, with a settings file of its own.
struct MainWindowFixture {
  // Declaration order is construction order: the store needs the folder, the facade the store, the
  // log the clock, the friends the levels, and the actions the play state and the live settings.
  QTemporaryDir dir;
  SettingsStore store{std::filesystem::path(dir.path().toStdString()) / "train_config.ini"};
  SettingsFacade settings{store};
  RecordingFrontEnd front_end;
  ManualClock clock;
  ActivityLog log{clock};
  PlayerSummary summary;
  PlayState play;
  RewardPage rewards;
  GameTables tables;
  std::vector<HouseRecord> houses;
  std::vector<LevelDef> levels;
  FriendsState friends{levels};
  CollectionsState collections;
  CargoCatalogue cargo;
  TrainKindChoice train_kinds;
  Settings live_settings;
  RecordingActions actions{play, live_settings};

  // The account's live settings are what its section of the file holds now.
  MainWindowState state(const std::string& qq = "10001") {
    // Assigned in place, because the actions hold a reference to this object. Changes to an
    // account's section have to be made before this call to be in the copy; a call for another
    // account overwrites it.
    live_settings = settings.account(qq);
    // The values are matched by position, so their order has to follow the declaration of
    // MainWindowState.
    return MainWindowState{qq,       "http://maker.example/",
                           settings, live_settings, front_end,
                           log,      summary,
                           play,     rewards,
                           tables,   houses,
                           friends,  collections,
                           cargo,    train_kinds,
                           actions};
  }

  // Houses 11 面包房, 12 小屋, 13 农场 in the priority lists.
  void add_houses() {
    // Appends to the houses already there, so a second call would repeat the ids 11 to 13.
    int32_t id = 11;
    for (const char* name : {"面包房", "小屋", "农场"}) {
      HouseRecord house;
      house.building_id = id++;
      house.name = name;
      house.level = 2;
      houses.push_back(house);
    }
    tables.priority.refresh(houses, {});
    // The order is worked out from the priority tables, so they have to be refreshed first.
    tables.house_order = rebuild_house_order(tables.priority, houses);
  }
};

// A left click on a label that answers clicks.
inline void click_label(QWidget* label) {
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  // A release event lists the buttons still held down, which are none, while the press above
  // includes the left one.
  QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, {}, {});
  // sendEvent delivers at once and does not take ownership, so events on the stack are fine and
  // the effect can be checked right after the call.
  QApplication::sendEvent(label, &press);
  QApplication::sendEvent(label, &release);
}

}  // namespace railmate::testing_support
