// The route page's tools against the strict simulated game, in a world whose first routes are
// the rarer cases: 19 and 20 of 20 friends, an invitation pending, a friend already on a route,
// joined routes long idle, recent and under way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <set>

#include "automation/game_tables.h"
#include "automation/route_management/route_management.h"
#include "core/activity_log.h"
#include "started_simulator.h"

namespace railmate {
namespace {

// A RouteManagement page is clicked as a user would click it, and the outcome is read back from
// the cells of the routes table, the requests the simulator recorded and the lines of the activity
// log. The fixture builds the page on the account's own player, trains, table and checklist, so
// the helpers see what the page edits. Requests the simulated game refuses are collected as well,
// and a test that expects some must take them. Several tests finish with reload(true), which
// compares the page's own edits with what the game holds.
constexpr int kFirstRoute = 5000000;  // the simulator numbers a player's routes from here
// Each value is an offset from kFirstRoute, so kWithF0 is oid 5000003. The order has to match the
// order in which the simulator numbers its route cases; moving an entry points the tests at
// another route.
enum Route { kNineteen, kFull, kPending, kWithF0, kIdleSmall, kRecentLarge, kUnderWay };

class RouteManagementSimulatorTest : public testing_support::StartedSimulator {
 protected:
  // Static because the constructor passes its result to the base class, before this fixture's own
  // members exist.
  static sim::SimulatorOptions route_cases() {
    sim::SimulatorOptions options = world(7, 25);
    options.world.pending_route_requests = 0;
    options.world.cases.route_cases = true;
    return options;
  }

  RouteManagementSimulatorTest() : StartedSimulator(route_cases()) {}

  void SetUp() override {
    // The last part is the page's reload callback. It fetches without details, and the delete
    // tests count its getTrainsData request to see whether the page reloaded.
    routes = std::make_unique<RouteManagement>(RouteManagement::Parts{
        game, account.player(), account.trains(), account.tables().routes, account.friends().checklist, front_end,
        account.route_management_on(), [this] { reload(false); }});
    // Cleared last, so the requests a test counts are those made after the setup.
    simulator.main_server().recorder().clear();
  }

  // Pass true where the pending and friend count cells are to be compared with the game's own
  // state.
  LoadOutcome reload(bool fetch_details) {
    TablesContext context = account.tables_context();
    return reload_routes(context, account.tables(), fetch_details);
  }

  TableModel& table() { return account.tables().routes; }
  // The routes table's row of a route; -1 when the player has no train on it.
  int row_of(Route route) {
    // The index in the trains list is used as the table row, so this holds only while both keep
    // the same order.
    const auto& trains = account.trains().trains;
    for (std::size_t r = 0; r < trains.size(); ++r) {
      if (trains[r].oid == kFirstRoute + route) return static_cast<int>(r);
    }
    return -1;
  }
  // A route that is gone gives row -1 here, so a cell needed after a deletion has to be read
  // before it.
  std::string cell(Route route, int column) { return table().cell(row_of(route), column); }
  std::string friend_uid(int position) { return std::to_string(account.friends().checklist.item(position).value); }
  std::string friend_name(int position) { return account.friends().checklist.item(position).text; }

  // Request bodies sent to `name` that name the route.
  std::size_t posts_for(const std::string& name, Route route) {
    // The match is on raw text, for kPending "oid":5000002, so a body with a space after the colon
    // would not be counted.
    const std::string oid = "\"oid\":" + std::to_string(kFirstRoute + route);
    const auto sent = requests("/traindb/" + name);
    return std::count_if(sent.begin(), sent.end(), [&](const sim::Request& r) { return r.body.find(oid) != std::string::npos; });
  }

  // What the game turned down, each as refusal(...) writes it; taken, so they no longer count
  // against the test.
  std::multiset<std::string> take_refusals() {
    // A multiset, because the same route may be refused once per friend and each refusal has to be
    // matched.
    std::multiset<std::string> refused;
    for (const sim::RefusedRequest& r : simulator.refusals().take()) {
      const std::size_t oid = r.bytes.find("\"oid\":");
      // The 6 skips the characters of "oid": and atoi stops at the first non-digit, so 5000003
      // becomes route 3. A request without the field is reported as route -1.
      const int route = oid == std::string::npos ? -1 : std::atoi(r.bytes.c_str() + oid + 6) - kFirstRoute;
      refused.insert(refusal(r.request, route, r.reason));
    }
    return refused;
  }
  static std::string refusal(const std::string& request, int route, const std::string& reason) {
    return request + " route " + std::to_string(route) + ": " + reason;
  }

  std::vector<std::string> log_lines_with(const std::string& part) {
    // Pending Qt events are run first, so that log lines still waiting on the event loop are in
    // place before the read.
    QCoreApplication::processEvents();
    std::vector<std::string> found;
    for (const std::string& line : account.log().lines()) {
      // Cuts the line after its second space, dropping the two leading fields. With fewer than two
      // spaces the inner find returns npos, the addition wraps to 0 and the whole line is kept.
      if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    }
    std::reverse(found.begin(), found.end());
    return found;
  }

  // Held by pointer so that a test can destroy the page in the middle of a run.
  std::unique_ptr<RouteManagement> routes;
};

// kNineteen takes F0 and is then full, so F20 is not offered it. kWithF0 turns F0 down and takes
// F20. Column 6 holds the friend count and column 9 the invited player's id.
TEST_F(RouteManagementSimulatorTest, InvitationsSkipFullAndPendingRoutesAndFallToTheNextFriend) {
  ASSERT_EQ(cell(kNineteen, 6), "19/20");
  ASSERT_EQ(cell(kFull, 6), "20/20");
  account.friends().checklist.set_checked(0, true);   // F0: waits on one route, sits on another
  account.friends().checklist.set_checked(20, true);  // F20: on none
  routes->add_routes_clicked();

  EXPECT_EQ(posts_for("TrainExtend", kFull), 0u) << "a full route gets no invitation";
  EXPECT_EQ(posts_for("TrainExtend", kPending), 0u) << "nor one with an invitation waiting";
  EXPECT_EQ(posts_for("TrainExtend", kNineteen), 1u) << "19 of 20 has room, for the first friend only";
  EXPECT_EQ(posts_for("TrainExtend", kWithF0), 2u) << "F0 is refused there, F20 is offered it";
  // The cell keeps the id as JSON text, quotes included, so the expected value adds them.
  EXPECT_EQ(cell(kNineteen, 9), '"' + friend_uid(0) + '"');
  EXPECT_EQ(cell(kNineteen, 6), "20/20");
  EXPECT_EQ(cell(kWithF0, 9), '"' + friend_uid(20) + '"');
  EXPECT_EQ(cell(kWithF0, 6), "4/20");
  // The log numbers rows from 1, hence row_of plus one.
  const std::vector<std::string> expected = {
      "添加[" + friend_name(0) + "]到 列车 " + cell(kNineteen, 2) + "[" + std::to_string(row_of(kNineteen) + 1) +
          "] 等待确认。",
      "添加[" + friend_name(20) + "]到 列车 " + cell(kWithF0, 2) + "[" + std::to_string(row_of(kWithF0) + 1) +
          "] 等待确认。"};
  EXPECT_EQ(log_lines_with("添加["), expected);
  EXPECT_TRUE(routes->add_routes_enabled());
  // Every route train with room is offered, joined ones too: the game turns those down, as it
  // does F0 where F0 already is, and nothing changes for them.
  const std::string extend = "/traindb/TrainExtend", joined = "not your route";
  // Three joined routes times two friends make six refusals, and F0 on kWithF0 is the seventh.
  // Their order is not compared.
  EXPECT_EQ(take_refusals(), (std::multiset<std::string>{refusal(extend, kWithF0, "already on the route"),
                                                         refusal(extend, kIdleSmall, joined), refusal(extend, kIdleSmall, joined),
                                                         refusal(extend, kRecentLarge, joined), refusal(extend, kRecentLarge, joined),
                                                         refusal(extend, kUnderWay, joined), refusal(extend, kUnderWay, joined)}));
  for (Route route : {kIdleSmall, kRecentLarge, kUnderWay}) EXPECT_EQ(cell(route, 9), "null") << route;

  // The play's redraw keeps the new pending state, and the game agrees with it.
  account.refresh_tables();
  EXPECT_EQ(cell(kNineteen, 9), '"' + friend_uid(0) + '"');
  ASSERT_EQ(reload(true), LoadOutcome::Loaded);
  EXPECT_EQ(cell(kNineteen, 9), '"' + friend_uid(0) + '"');
  EXPECT_EQ(cell(kWithF0, 9), '"' + friend_uid(20) + '"');
  EXPECT_EQ(cell(kNineteen, 6), "20/20");
}

// An invited friend already counts, so withdrawing takes 5/20 to 4/20. The second click finds the
// cell at "null" and must send nothing, which keeps the request count at 1.
TEST_F(RouteManagementSimulatorTest, PendingInvitationIsWithdrawnOnce) {
  ASSERT_EQ(cell(kPending, 9), '"' + friend_uid(0) + '"');
  ASSERT_EQ(cell(kPending, 6), "5/20");
  routes->remove_unconfirmed_clicked();
  EXPECT_EQ(cell(kPending, 9), "null");
  EXPECT_EQ(cell(kPending, 6), "4/20") << "the withdrawn friend no longer counts";
  EXPECT_EQ(log_lines_with("成功删除"), std::vector<std::string>{"成功删除 " + cell(kPending, 2) + "[" +
                                                                 std::to_string(row_of(kPending) + 1) +
                                                                 "] 里的一条未确认路线。"});
  routes->remove_unconfirmed_clicked();
  EXPECT_EQ(requests("/traindb/TrainDetailRemove").size(), 1u);
  ASSERT_EQ(reload(true), LoadOutcome::Loaded);
  EXPECT_EQ(cell(kPending, 9), "null");
  EXPECT_EQ(cell(kPending, 6), "4/20");
}

// kUnderWay is joined too, but its train is away, so two of the three joined routes are listed.
TEST_F(RouteManagementSimulatorTest, DeletableRoutesAreTheJoinedOnesAtHome) {
  routes->route_tab_changed(1);
  EXPECT_TRUE(routes->deletable_routes_shown());
  const TableModel& deletable = routes->deletable().table();
  ASSERT_EQ(deletable.size(), 2);
  const Route expected[] = {kIdleSmall, kRecentLarge};
  for (int row = 0; row < 2; ++row) {
    // The value of a deletable row is an index into the trains list, which is how a row leads back
    // to its train.
    const TrainRecord& train = account.trains().trains.at(deletable.value(row));
    EXPECT_EQ(train.oid, kFirstRoute + expected[row]);
    EXPECT_EQ(deletable.cell(row, 1), std::to_string(row + 1));
    EXPECT_EQ(deletable.cell(row, 10), last_departure_text(train.ldo));
  }
  routes->route_tab_changed(0);
  EXPECT_FALSE(routes->deletable_routes_shown());
}

struct RulesCase {
  const char* what;
  // The limits include their own value: capacity 12 passes at 12 and fails at 11, and 3 friends
  // passes at 3. Days is a minimum, so 60 days idle passes 30 and an hour does not. Rules switched
  // on together must all pass.
  DeleteRules rules;
  // The routes the player leaves, that is, the ones deleted, not those that remain. Their order
  // matters, since the log lines are compared in it.
  std::vector<Route> left;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RulesCase.
void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.what; }

class DeleteRulesSimulatorTest : public RouteManagementSimulatorTest, public testing::WithParamInterface<RulesCase> {};

// The idle route: car 1 (capacity 12), 3 friends, last departure 60 days ago; the recent one: car
// 2 (16), 10 friends, an hour ago.
INSTANTIATE_TEST_SUITE_P(
    EachRuleAloneAndCombined, DeleteRulesSimulatorTest,
    testing::Values(RulesCase{"no rule: every deletable route", {}, {kIdleSmall, kRecentLarge}},
                    RulesCase{"capacity 12", {.capacity_on = true, .capacity = 12}, {kIdleSmall}},
                    RulesCase{"capacity 11", {.capacity_on = true, .capacity = 11}, {}},
                    RulesCase{"30 days", {.days_on = true, .days = 30}, {kIdleSmall}},
                    RulesCase{"0 days always passes", {.days_on = true, .days = 0}, {kIdleSmall, kRecentLarge}},
                    RulesCase{"3 friends", {.friends_on = true, .friends = 3}, {kIdleSmall}},
                    RulesCase{"days and capacity", {.days_on = true, .days = 30, .capacity_on = true, .capacity = 16},
                              {kIdleSmall}},
                    RulesCase{"capacity and friends",
                              {.capacity_on = true, .capacity = 16, .friends_on = true, .friends = 10},
                              {kIdleSmall, kRecentLarge}},
                    RulesCase{"0 days but capacity 11", {.days_on = true, .capacity_on = true, .capacity = 11}, {}}));

TEST_P(DeleteRulesSimulatorTest, LeavesWhatTheRulesAllow) {
  const RulesCase& c = GetParam();
  routes->route_tab_changed(1);
  routes->rules() = c.rules;
  std::vector<std::string> owners;
  // The owners are read now because a deleted route has no row to read them from afterwards.
  for (Route route : c.left) owners.push_back("删除[" + cell(route, 5) + "]的路线成功!");

  EXPECT_EQ(routes->delete_by_rules_clicked(), static_cast<int>(c.left.size()));
  EXPECT_EQ(log_lines_with("的路线成功!"), owners);
  for (Route route : {kIdleSmall, kRecentLarge}) {
    const bool left = std::find(c.left.begin(), c.left.end(), route) != c.left.end();
    EXPECT_EQ(row_of(route) < 0, left) << route;
  }
  EXPECT_EQ(routes->deletable().size(), 2 - static_cast<int>(c.left.size()));
  // One reload serves the whole run: two deletions still make a single getTrainsData request.
  EXPECT_EQ(requests("/traindb/getTrainsData").size(), c.left.empty() ? 0u : 1u) << "no reload without a success";
  EXPECT_TRUE(routes->delete_by_rules_enabled());
}

TEST_F(RouteManagementSimulatorTest, SelectedRouteIsLeftAndTheTablesRefilled) {
  routes->route_tab_changed(1);
  ASSERT_EQ(routes->deletable().size(), 2);
  // Row 1 is kRecentLarge, and row 7 does not exist, so the result counts one deletion. kIdleSmall
  // then stands in row 0.
  EXPECT_EQ(routes->delete_selected_clicked({1, 7}), 1) << "a row beyond the table is ignored";
  EXPECT_LT(row_of(kRecentLarge), 0);
  EXPECT_GE(row_of(kIdleSmall), 0);
  ASSERT_EQ(routes->deletable().size(), 1);
  EXPECT_EQ(routes->deletable().table().cell(0, 0), std::to_string(kFirstRoute + kIdleSmall));
  // The full routes table must shrink along with the trains list, as row_of relies on one row per
  // train.
  EXPECT_EQ(table().size(), static_cast<int>(account.trains().trains.size()));
}

TEST_F(RouteManagementSimulatorTest, RunSurvivesRedrawsInItsWaitsAndEndsWhenItsWindowCloses) {
  account.friends().checklist.set_checked(20, true);
  // The play redraws the tables inside the run's waits; the page closes after a few rows.
  int redraws = 0;
  auto redraw = account.clock().create_timer([&] {
    ++redraws;
    reload(false);
  });
  redraw->start(1);
  auto close = account.clock().create_timer([&] { routes.reset(); });
  close->set_single_shot(true);
  // The delay follows the position of kWithF0: in row 3 it would be 5. The checks below bracket
  // the effect, with at least one request sent and fewer than five.
  close->start(static_cast<int64_t>(row_of(kWithF0)) + 2);
  // The close timer destroys the page while add_routes_clicked is still running, so this pointer
  // dangles once the call returns and must not be used again.
  RouteManagement* run = routes.get();
  run->add_routes_clicked();

  // Stopped before the checks, so that no further redraw changes the table while it is read.
  redraw->stop();
  EXPECT_EQ(routes, nullptr);
  EXPECT_GT(redraws, 0);
  const auto sent = requests("/traindb/TrainExtend");
  ASSERT_FALSE(sent.empty());
  EXPECT_LT(sent.size(), 5u) << "the closed page asked no more routes";
  // F20 is on none of them; only the joined routes the run reached are turned down.
  for (const std::string& refused : take_refusals()) EXPECT_TRUE(refused.ends_with(": not your route")) << refused;
  // What the table shows is what the game holds.
  std::vector<std::string> shown;
  // Column 9 is saved before the reload replaces it, then compared row by row with the fetched
  // values.
  for (int r = 0; r < table().size(); ++r) shown.push_back(table().cell(r, 9));
  ASSERT_EQ(reload(true), LoadOutcome::Loaded);
  for (int r = 0; r < table().size(); ++r) EXPECT_EQ(table().cell(r, 9), shown.at(r)) << r;
}

TEST_F(RouteManagementSimulatorTest, RoutePageNeedsRouteManagement) {
  EXPECT_TRUE(routes->route_page_clicked());
  // The false switches route management off. The reload callback can be empty because only
  // route_page_clicked is called on this page.
  RouteManagement off({game, account.player(), account.trains(), table(), account.friends().checklist, front_end, false, {}});
  EXPECT_FALSE(off.route_page_clicked());
  ASSERT_FALSE(front_end.messages.empty());
  EXPECT_EQ(front_end.messages.back(), "数据是未读取的 所以 你突破也没用 没法显示(需要登录时勾选线程管理)");
}

}  // namespace
}  // namespace railmate
