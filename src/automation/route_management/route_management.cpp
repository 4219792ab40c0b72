#include "route_management.h"

#include <functional>

#include "automation/train_list.h"
#include "core/activity_log.h"
#include "core/clock.h"
#include "core/front_end.h"
#include "core/property_change.h"
#include "core/text.h"
#include "game/item_list_model.h"
#include "game/player_data_loader.h"
#include "route_cells.h"
#include "route_posts.h"
#include "session/game_client.h"

namespace railmate {

namespace {

constexpr int kIdColumn = 0;
constexpr int kNameColumn = 2;
constexpr int kCapacityColumn = 4;
constexpr int kCountColumn = 6;
constexpr int kFbuidsColumn = 8;
constexpr int kPendingColumn = 9;
constexpr int32_t kRowPauseUs = 1000;

// The route details behind train `row`, for editing; nullptr when it has none.
RouteDetail* route_detail_of(TrainList& list, int row) {
  const RouteDetail* detail = list.trains[row].route;
  auto& details = list.route_details;
  if (detail == nullptr || details.empty()) return nullptr;
  // std::less orders pointers even when they belong to different arrays, which a plain < does not
  // promise. A detail outside the vector thus gives nullptr and not a bad index.
  const std::less<const RouteDetail*> before;
  if (before(detail, details.data()) || !before(detail, details.data() + details.size())) return nullptr;
  // The train holds a pointer to const; its distance from the start of the vector gives the same
  // element in a form that can be edited.
  return &details[detail - details.data()];
}

}  // namespace

// life_ reads the clock from parts_, not from the moved argument, so parts_ has to stay declared
// before life_.
RouteManagement::RouteManagement(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), life_(parts_.game.clock().stop()) {}

void RouteManagement::set_add_routes_enabled(bool enabled) {
  change_property(*this, add_routes_enabled_, enabled, &RouteManagement::add_routes_enabled_changed);
}
void RouteManagement::set_remove_unconfirmed_enabled(bool enabled) {
  change_property(*this, remove_unconfirmed_enabled_, enabled, &RouteManagement::remove_unconfirmed_enabled_changed);
}
void RouteManagement::set_delete_selected_enabled(bool enabled) {
  change_property(*this, delete_selected_enabled_, enabled, &RouteManagement::delete_selected_enabled_changed);
}
void RouteManagement::set_delete_by_rules_enabled(bool enabled) {
  change_property(*this, delete_by_rules_enabled_, enabled, &RouteManagement::delete_by_rules_enabled_changed);
}
void RouteManagement::set_deletable_routes_shown(bool shown) {
  change_property(*this, deletable_routes_shown_, shown, &RouteManagement::deletable_routes_shown_changed);
}

void RouteManagement::route_tab_changed(int page) {
  set_deletable_routes_shown(page != 0);
  if (page != 0) fill_deletable_routes();
}

void RouteManagement::fill_deletable_routes() { deletable_.fill(parts_.routes, parts_.trains); }

// The row may have moved while a post waited, so the old position is tried first and a search by
// oid follows. Rows beyond the shorter of table and train list are ignored, because edit_route
// uses the result as an index into the trains.
int RouteManagement::route_row(int row, const std::string& oid) const {
  const int rows = std::min(parts_.routes.size(), static_cast<int>(parts_.trains.trains.size()));
  if (row < rows && parts_.routes.cell(row, kIdColumn) == oid) return row;
  for (int r = 0; r < rows; ++r) {
    if (parts_.routes.cell(r, kIdColumn) == oid) return r;
  }
  return -1;
}

void RouteManagement::edit_route(int row, const std::string& fbuids, const std::string& pending) {
  RouteDetail* detail = route_detail_of(parts_.trains, row);
  if (detail == nullptr) return;
  // The table computes its cells from the details: the cells are written first, while they still
  // differ, so views hear of the change.
  parts_.routes.set_cell(row, kCountColumn, route_count_text(fbuids));
  parts_.routes.set_cell(row, kFbuidsColumn, fbuids);
  parts_.routes.set_cell(row, kPendingColumn, pending);
  detail->set_route_fbuids_and_pending(fbuids, pending);
}

// Friends form the outer loop and rows the inner one. With friends A and B and two free routes, A
// is offered to both, and B is then tried only where A was refused, since an accepted offer leaves
// A's uid pending on the row.
void RouteManagement::add_routes_clicked() {
  if (!add_routes_enabled_) return;
  const Run run(*this, life_, &RouteManagement::set_add_routes_enabled);
  // The ticked items are copied, so ticks changed during the waits do not affect this run.
  std::vector<ListItem> friends;
  for (const ListItem& item : parts_.checklist.items()) {
    if (item.checked) friends.push_back(item);
  }
  const int rows = parts_.routes.size();
  for (const ListItem& friend_item : friends) {
    const std::string uid = std::to_string(friend_item.value);
    for (int r = 0; r < rows; ++r) {
      // The bound is worked out again for each row, because the table or the train list may have
      // shrunk since the row count was taken.
      if (r < std::min(parts_.routes.size(), static_cast<int>(parts_.trains.trains.size()))) {
        const TableModel& routes = parts_.routes;
        const std::string oid = routes.cell(r, kIdColumn);
        // The detail is looked for before posting, since edit_route could not record an accepted
        // invitation without one.
        if (is_route_train(oid) && free_of_invitations(routes.cell(r, kPendingColumn)) &&
            !route_full(routes.cell(r, kCountColumn)) &&
            route_detail_of(parts_.trains, r) != nullptr) {
          const bool invited = extend_route(parts_.game, parts_.player.data.tok, uid, oid);
          // The object may be gone by now, so this comes before any member is read again.
          if (run.ended()) return;
          const int row = route_row(r, oid);
          if (invited && row >= 0) {
            // The pending uid is stored with quotes, as a JSON string; free_of_invitations strips
            // them when the next friend reaches this row.
            edit_route(row, route_ids_with(routes.cell(row, kFbuidsColumn), uid), '"' + uid + '"');
            parts_.game.log().log_line("添加[" + friend_item.text + "]到 列车 " + routes.cell(row, kNameColumn) + "[" +
                                       std::to_string(row + 1) + "] 等待确认。");
          }
        }
      }
      // The wait follows skipped rows too, so a stop is noticed even when nothing is posted.
      if (pump_delay(parts_.game.clock(), kRowPauseUs) == WaitResult::Stopped || run.ended()) return;
    }
    if (pump_delay(parts_.game.clock(), kRowPauseUs) == WaitResult::Stopped || run.ended()) return;
  }
}

void RouteManagement::remove_unconfirmed_clicked() {
  if (!remove_unconfirmed_enabled_) return;
  const Run run(*this, life_, &RouteManagement::set_remove_unconfirmed_enabled);
  const int rows = parts_.routes.size();
  for (int r = 0; r < rows; ++r) {
    if (r >= std::min(parts_.routes.size(), static_cast<int>(parts_.trains.trains.size()))) break;
    const TableModel& routes = parts_.routes;
    const std::string oid = routes.cell(r, kIdColumn);
    // Quotes are taken off because this text is posted as a number and also compared with the ids
    // in the friends text.
    const std::string pending = strip_quotes(routes.cell(r, kPendingColumn));
    if (!has_pending_invitation(pending) || !is_route_train(oid)) continue;
    const bool withdrawn = withdraw_invitation(parts_.game, parts_.player.data.tok, pending, oid);
    if (run.ended()) return;
    const int row = route_row(r, oid);
    if (!withdrawn || row < 0) continue;
    // "null" reads as 0, so free_of_invitations holds again and the route can take a new
    // invitation.
    edit_route(row, route_ids_without(routes.cell(row, kFbuidsColumn), pending), "null");
    parts_.game.log().log_line("成功删除 " + routes.cell(row, kNameColumn) + "[" + std::to_string(row + 1) +
                               "] 里的一条未确认路线。");
  }
}

// Both delete buttons end here. The targets are copies, so a table rebuilt during a post cannot
// change which routes are left. When the run ends early, the count so far is returned without a
// refresh.
int RouteManagement::leave_routes(const std::vector<LeaveTarget>& routes, const Run& run) {
  int left = 0;
  for (const LeaveTarget& route : routes) {
    if (leave_route(parts_.game, parts_.player.data.tok, route.sid, route.oid, route.owner)) ++left;
    if (run.ended()) return left;
  }
  if (left > 0 && parts_.reload_routes) parts_.reload_routes();
  // The run is asked once more because reload_routes was called in between, and the refill uses
  // members.
  if (left > 0 && !run.ended()) fill_deletable_routes();
  return left;
}

int RouteManagement::delete_selected_clicked(const std::vector<int>& rows) {
  if (!delete_selected_enabled_) return 0;
  const Run run(*this, life_, &RouteManagement::set_delete_selected_enabled);
  std::vector<LeaveTarget> routes;
  // Row numbers outside the table give nullptr and are dropped.
  for (const int row : rows) {
    if (const LeaveTarget* route = deletable_.target(row)) routes.push_back(*route);
  }
  return leave_routes(routes, run);
}

int RouteManagement::delete_by_rules_clicked() {
  if (!delete_by_rules_enabled_) return 0;
  const Run run(*this, life_, &RouteManagement::set_delete_by_rules_enabled);
  // Last departures are in game time, so the local clock is shifted by the offset before the two
  // are compared.
  const int64_t game_now = unix_now(parts_.game.clock()) + parts_.player.clock_offset;
  const TableModel& table = deletable_.table();
  std::vector<LeaveTarget> routes;
  // Every row is judged against the same game_now and copied before the first post, so no
  // reference into deletable_ is held while a post waits.
  for (int row = 0; row < deletable_.size(); ++row) {
    const LeaveTarget& route = *deletable_.target(row);
    if (rules_allow_leaving(rules_, route, table.cell(row, kCapacityColumn), table.cell(row, kCountColumn), game_now))
      routes.push_back(route);
  }
  return leave_routes(routes, run);
}

void RouteManagement::find_friend_clicked(const std::string& text) {
  const FriendSearchStep step = find_friend(parts_.checklist.items(), text, search_start_);
  search_start_ = step.next_start;
  // A miss sends the next search back to the top but leaves found_friend_ on the item found
  // earlier.
  if (step.found >= 0) change_property(*this, found_friend_, step.found, &RouteManagement::found_friend_changed);
}

bool RouteManagement::route_page_clicked() {
  if (parts_.route_management_on) return true;
  parts_.front_end.show_message("数据是未读取的 所以 你突破也没用 没法显示(需要登录时勾选线程管理)");
  return false;
}

}  // namespace railmate
