#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "automation/button_run.h"
#include "delete_rules.h"
#include "friend_search.h"
#include "deletable_routes.h"

namespace railmate {

class FrontEnd;
class GameClient;
class ItemListModel;
class TableModel;
struct PlayerState;
struct TrainList;

// The page 线路管理: inviting ticked friends onto the player's routes, withdrawing invitations,
// leaving routes by hand or by rules, and the friend search. The routes table (超级列表框_详细列车1)
// is the play's, computed from the train list; the invitation tools change the route details
// behind it in place, so later rows, later clicks and the play's redraws see the new pending
// state without a reload.
//
// Every run ends once the stop is requested or this object is destroyed inside one of its waits.
// The play loop may rebuild the train list and the tables meanwhile: a run takes the row count
// once and looks at each row when it comes to it.
class RouteManagement : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool add_routes_enabled READ add_routes_enabled NOTIFY add_routes_enabled_changed)
  Q_PROPERTY(bool remove_unconfirmed_enabled READ remove_unconfirmed_enabled NOTIFY remove_unconfirmed_enabled_changed)
  Q_PROPERTY(bool delete_selected_enabled READ delete_selected_enabled NOTIFY delete_selected_enabled_changed)
  Q_PROPERTY(bool delete_by_rules_enabled READ delete_by_rules_enabled NOTIFY delete_by_rules_enabled_changed)
  Q_PROPERTY(bool deletable_routes_shown READ deletable_routes_shown NOTIFY deletable_routes_shown_changed)
  Q_PROPERTY(int found_friend READ found_friend NOTIFY found_friend_changed)

 public:
  // What the feature works on. `reload_routes` reloads the route trains, rebuilds the train list
  // with the details it has and redraws the tables (after routes were left).
  struct Parts {
    GameClient& game;
    const PlayerState& player;  // tok, clock offset
    TrainList& trains;
    TableModel& routes;              // 超级列表框_详细列车1
    ItemListModel& checklist;  // 选择列表框_好友1: the person ticks the friends to invite
    FrontEnd& front_end;
    bool route_management_on = false;  // 进行线路 at this login
    std::function<void()> reload_routes;
  };

  explicit RouteManagement(Parts parts, QObject* parent = nullptr);

  bool add_routes_enabled() const { return add_routes_enabled_; }                  // 按钮10
  bool remove_unconfirmed_enabled() const { return remove_unconfirmed_enabled_; }  // 按钮7
  bool delete_selected_enabled() const { return delete_selected_enabled_; }        // 按钮1
  bool delete_by_rules_enabled() const { return delete_by_rules_enabled_; }        // 按钮12
  bool deletable_routes_shown() const { return deletable_routes_shown_; }          // 超级列表框_详细列车2
  // The item of 选择列表框_好友1 the last search selected; -1 before any.
  int found_friend() const { return found_friend_; }
  // Where the next search starts (the tag of 按钮11).
  int search_start() const { return search_start_; }

  // The tables and list the page shows: what this feature reads and edits.
  TableModel& routes_table() { return parts_.routes; }
  ItemListModel& checklist() { return parts_.checklist; }
  DeletableRoutes& deletable() { return deletable_; }
  // The rule boxes of the 线路 page.
  DeleteRules& rules() { return rules_; }

  // 选择夹3 switched to `page`: the 线路 page (any but the first) shows the deletable routes,
  // filled anew.
  void route_tab_changed(int page);
  void fill_deletable_routes();
  // 按钮10: offers every free route that has room to the ticked friends, top down; a route takes
  // at most one invitation per click.
  void add_routes_clicked();
  // 按钮7: withdraws every pending invitation.
  void remove_unconfirmed_clicked();
  // 按钮1: leaves the routes of the given rows of the deletable routes. Returns the routes left.
  int delete_selected_clicked(const std::vector<int>& rows);
  // 按钮12: leaves every deletable route that the rules allow. Returns the routes left.
  int delete_by_rules_clicked();
  // 按钮11: the next friend whose name contains `text`.
  void find_friend_clicked(const std::string& text);
  // 按钮_线路管理: whether the page may be shown; without route management the person is told
  // why not.
  bool route_page_clicked();

 signals:
  void add_routes_enabled_changed(bool enabled);
  void remove_unconfirmed_enabled_changed(bool enabled);
  void delete_selected_enabled_changed(bool enabled);
  void delete_by_rules_enabled_changed(bool enabled);
  void deletable_routes_shown_changed(bool shown);
  void found_friend_changed(int row);

 private:
  using Run = ButtonRun<RouteManagement>;

  void set_add_routes_enabled(bool enabled);
  void set_remove_unconfirmed_enabled(bool enabled);
  void set_delete_selected_enabled(bool enabled);
  void set_delete_by_rules_enabled(bool enabled);
  void set_deletable_routes_shown(bool shown);

  // The row of the route `oid`, preferring `row`; -1 when the table no longer has it.
  int route_row(int row, const std::string& oid) const;
  // Writes new friends and pending texts into the route details behind `row` and its cells.
  void edit_route(int row, const std::string& fbuids, const std::string& pending);
  // Leaves each route in turn; when one was left, reloads and refills the deletable routes.
  int leave_routes(const std::vector<LeaveTarget>& routes, const Run& run);

  Parts parts_;
  RunLife life_;
  DeletableRoutes deletable_;
  DeleteRules rules_;
  bool add_routes_enabled_ = true;
  bool remove_unconfirmed_enabled_ = true;
  bool delete_selected_enabled_ = true;
  bool delete_by_rules_enabled_ = true;
  bool deletable_routes_shown_ = false;
  int found_friend_ = -1;
  int search_start_ = 0;
};

}  // namespace railmate
