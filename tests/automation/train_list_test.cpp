#include <gtest/gtest.h>

#include "car_def_fixture.h"

#include <string>
#include <vector>

#include "automation/route_details.h"
#include "automation/train_record.h"
#include "automation/train_tables.h"
#include "core/clock.h"

namespace railmate {
namespace {

using testing_support::car;

// The text "null" stands for a time the game did not give, so these trains have no arrival set.
LocalTrain local(int32_t id, int32_t ctid, std::vector<int32_t> fbuids = {}) {
  LocalTrain train;
  train.id = id;
  train.ctid = ctid;
  train.fbuids = std::move(fbuids);
  train.arr_here = "null";
  train.arr_or = "null";
  return train;
}

// The fixed sidx, ldo and arr_or are values that the list test expects to find unchanged in the
// record.
RouteTrain route(int32_t id, int32_t oid, int32_t ctid) {
  RouteTrain train;
  train.id = id;
  train.oid = oid;
  train.ctid = ctid;
  train.sidx = 2;
  train.ldo = 1699999999;
  train.arr_here = "1700000000";
  train.arr_or = "0";
  return train;
}

// A capacity is the product of two of the numbers, 3 * 12 = 36 for the first car, and the last
// number is the speed. The third entry repeats id 3: the first match has to win, or that train
// would carry 1.
const std::vector<CarDef> kCars{car("3", "蒸汽", "3", "12", "40"), car("4", "快车", "5", "10", "80"),
                                car("3", "later duplicate", "1", "1", "1")};

// Four trains go in and two come out, since there is no car 7 or 99. Local trains come first and
// get oid 0 and sidx 0, and car_index is the position in the car list, not the car's id.
TEST(BuildTrainList, LocalThenRouteTrainsAndUnknownKindsLeftOut) {
  const auto trains = build_train_list({local(5, 7), local(6, 3)}, {route(8, 900, 4), route(9, 901, 99)}, kCars);
  ASSERT_EQ(trains.size(), 2u);
  const TrainRecord& first = trains[0];
  EXPECT_EQ(first.id, 6);
  EXPECT_EQ(first.name, "蒸汽");
  EXPECT_EQ(first.capacity, 36);
  EXPECT_EQ(first.speed, 40);
  EXPECT_EQ(first.car_index, 0);
  EXPECT_EQ(first.oid, 0);
  EXPECT_EQ(first.sidx, 0);
  const TrainRecord& second = trains[1];
  EXPECT_EQ(second.oid, 900);
  EXPECT_EQ(second.car_index, 1);
  EXPECT_EQ(second.sidx, 2);
  EXPECT_EQ(second.ldo, 1699999999);
  EXPECT_EQ(second.arr_or, "0");
}

// Names by friend: 101 is Ann, 202 is Bob; the player is 7, named Me.
FriendList ann_and_bob() {
  Friend ann;
  ann.uid = "101";
  ann.qzonename = "Ann";
  Friend bob;
  bob.uid = "202";
  bob.qzonename = "Bob";
  FriendList friends;
  friends.assign({ann, bob});
  return friends;
}

struct Names {
  FriendList friends = ann_and_bob();  // before the namer, which looks them up once
  RouteNamer namer{friends, "7", "Me"};
};

TEST(RouteDetails, NamesTheFriendsOnEachRoute) {
  Names names;
  const auto details = route_details_of_reply(
      R"({"res":0,"detail":{"900":{"fbuids":["101","555"],"pending_player_id":"202","ids":[1,2]},)"
      R"("901":{"fbuids":["7","202"],"pending_player_id":null,"ids":"x"},"902":{"fbuids":[]}}})",
      names.namer);
  ASSERT_TRUE(details.has_value());
  ASSERT_EQ(details->size(), 3u);
  const RouteDetail& first = (*details)[0];
  EXPECT_EQ(first.oid(), "900");
  EXPECT_EQ(first.route_names(), "[Ann]-[未知]");
  EXPECT_EQ(first.route_fbuids(), R"([ "101", "555" ])");  // the ids stay in the other fields
  EXPECT_EQ(first.pending_player_id(), "\"202\"");
  EXPECT_EQ(first.route_ids(), "[ 1, 2 ]");
  EXPECT_EQ((*details)[1].route_names(), "[Me]-[Bob]");
  EXPECT_EQ((*details)[1].pending_player_id(), "null");
  EXPECT_EQ((*details)[2].route_names(), "");

  EXPECT_FALSE(route_details_of_reply(R"({"res":1,"detail":{}})", names.namer).has_value());
  EXPECT_FALSE(route_details_of_reply("", names.namer).has_value());
}

// Names are looked up by id; where that could differ from replacing each friend's id as text in
// table order (then the player's), the text is replaced. Either way the names are the same.
TEST(RouteDetails, NamesAsReplacingTheIdsInTheTextWouldGive) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> friends;  // uid, qzonename
    const char* fbuids;
    const char* names;
  };
  const std::vector<std::pair<const char*, const char*>> ann_bob{{"101", "Ann"}, {"202", "Bob"}};
  const std::vector<Case> cases{
      {"friends, the player and nobody", ann_bob, R"(["101","7","555","202"])", "[Ann]-[Me]-[未知]-[Bob]"},
      {"zero and empty ids stay", ann_bob, R"(["0","",""])", "0--"},
      {"a friend's id inside an unknown id", ann_bob, R"(["1015","0101"])", "[Ann]5-0[Ann]"},
      {"the player's id inside an unknown id", ann_bob, R"(["17"])", "[未知]"},
      {"ids that are numbers", ann_bob, "[101]", "Ann"},
      {"one id inside another", {{"1", "X"}, {"101", "Ann"}}, R"(["101"])", "[X]0[X]"},
      {"a name holding a later id", {{"101", "202"}, {"202", "Bob"}}, R"(["101"])", "[[Bob]]"},
      {"a name holding the separator", {{"101", "a\", \"9"}}, R"(["101"])", "[a-[未知]"},
      {"ids that are not digits", {{"u1", "U"}, {"101", "Ann"}}, R"(["u1","101"])", "[U]-[Ann]"},
      {"a second friend with the same id", {{"101", "Ann"}, {"101", "Other"}}, R"(["101"])", "[Ann]"},
      {"a friend with the player's id", {{"7", "Seven"}}, R"(["7"])", "[Seven]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Friend> records;
    for (const auto& [uid, name] : c.friends) {
      Friend& record = records.emplace_back();
      record.uid = uid;
      record.qzonename = name;
    }
    FriendList friends;
    friends.assign(records);
    const RouteNamer namer{friends, "7", "Me"};
    const auto details =
        route_details_of_reply(std::string(R"({"res":0,"detail":{"900":{"fbuids":)") + c.fbuids + "}}}", namer);
    ASSERT_TRUE(details.has_value());
    ASSERT_EQ(details->size(), 1u);
    EXPECT_EQ((*details)[0].route_names(), c.names);
  }
}

TEST(RouteDetails, EachDetailServesOneTrain) {
  std::vector<TrainRecord> trains(4);
  trains[0].oid = 900;
  trains[1].oid = 900;
  trains[2].oid = 0;
  trains[3].oid = 901;
  const std::vector<RouteDetail> details{
      {"901", "f1", "p1", "i1", "[A]"}, {"900", "f0", "p0", "i0", "[B]"}, {"0", "fz", "pz", "iz", "[Z]"}};
  apply_route_details(trains, details);
  EXPECT_EQ(trains[0].route_detail().route_names(), "[B]");
  EXPECT_EQ(trains[0].route_detail().route_fbuids(), "f0");
  EXPECT_EQ(trains[0].route_detail().route_ids(), "i0");
  EXPECT_EQ(trains[0].route_detail().pending_player_id(), "p0");
  EXPECT_EQ(trains[1].route, nullptr);  // the one detail went to the first train
  EXPECT_EQ(trains[1].route_detail().route_names(), "");
  EXPECT_EQ(trains[2].route_detail().route_names(), "[Z]");
  EXPECT_EQ(trains[3].route_detail().route_names(), "[A]");
}

// An edit rewrites the shared text the detail reads its own texts from: the edited two may grow,
// shrink or empty, and the other three stay as they were.
TEST(RouteDetails, AnEditReplacesFbuidsAndPendingAndKeepsTheRest) {
  const struct {
    const char* what;
    const char* fbuids;
    const char* pending;
  } cases[] = {
      {"longer", R"([ "101", "555", "777", "888" ])", R"("777")"},
      {"shorter", R"([ "1" ])", "null"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    RouteDetail detail{"900", R"([ "101", "555" ])", R"("202")", "[ 1, 2 ]", "[Ann]-[Bob]"};
    detail.set_route_fbuids_and_pending(c.fbuids, c.pending);
    EXPECT_EQ(detail.oid(), "900") << c.what;
    EXPECT_EQ(detail.route_fbuids(), c.fbuids) << c.what;
    EXPECT_EQ(detail.pending_player_id(), c.pending) << c.what;
    EXPECT_EQ(detail.route_ids(), "[ 1, 2 ]") << c.what;
    EXPECT_EQ(detail.route_names(), "[Ann]-[Bob]") << c.what;
  }
}

// The clock stands at 1700000000 s and the offset adds 100, so the game's time is 1700000100. A
// train arriving at exactly that second may be sent, one arriving a second later may not. In the
// last case the arrival is long past, yet an arr_or other than "null" still holds the train back.
TEST(TrainTables, TrainsTableCellsAndTheWaitingRule) {
  ManualClock clock(1'700'000'000'000);
  TrainRecord train;
  train.name = "蒸汽";
  train.speed = 40;
  train.capacity = 36;
  train.arr_or = "null";
  struct Case {
    const char* arr_here;
    const char* arr_or;
    bool waiting;
  };
  // The game's clock runs 100 s ahead.
  for (const Case& c : {Case{"null", "null", true}, Case{"1700000100", "null", true}, Case{"1700000101", "null", false},
                        Case{"1", "0", false}}) {
    SCOPED_TRACE(c.arr_here);
    train.arr_here = c.arr_here;
    train.arr_or = c.arr_or;
    EXPECT_EQ(waiting_to_be_sent(train, clock, 100), c.waiting);
  }
  // The train still has the values of the last case, so this row shows a dash in place of an
  // arrival time.
  const TableRow row = trains_table_row(train, clock, 100);
  EXPECT_EQ(row.cells, (std::vector<std::string>{"蒸汽", "40", "36", "-", ""}));
  train.arr_or = "null";
  train.arr_here = "1700000100";
  EXPECT_EQ(trains_table_row(train, clock, 100).cells[3], clock_text(clock, 1700000100, 100));
}

TEST(TrainTables, RoutesTableRows) {
  Names names;
  Friend a;
  a.uid = "101";
  a.qzonename = "A";
  names.friends.assign({a});
  RouteNames owners{names.friends, "7", "Me"};

  TrainRecord local_train;
  local_train.name = "蒸汽";
  local_train.fbuids = {-103, 101, 555};
  const TableRow local_row = routes_table_row(local_train, 1, owners);
  EXPECT_EQ(local_row.cells[5], "自己");
  EXPECT_EQ(local_row.cells[6], "3/4");
  EXPECT_EQ(local_row.cells[7], "[珊妮]-[A]-[未知]");
  EXPECT_EQ(local_row.cells[8], R"( "-103", "101", "555",)");
  EXPECT_EQ(local_row.cells[9], "");

  RouteDetail route{"900", R"([ "7", "101" ])", "null", "[ 1 ]", "[Me]-[A]"};
  TrainRecord route_train;
  route_train.oid = 900;
  route_train.route = &route;
  const TableRow route_row = routes_table_row(route_train, 2, owners);
  EXPECT_EQ(route_row.cells[0], "900");
  EXPECT_EQ(route_row.cells[1], "2");
  EXPECT_EQ(route_row.cells[5], "自己");
  EXPECT_EQ(route_row.cells[6], "2/20");
  EXPECT_EQ(route_row.cells[7], "[Me]-[A]");
  EXPECT_EQ(route_row.cells[9], "null");
  route = RouteDetail{"900", R"([ "7", "101" ])", "null", "[ 1 ]", "[A]-[Me]"};
  EXPECT_EQ(routes_table_row(route_train, 2, owners).cells[5], "A");
}

}  // namespace
}  // namespace railmate
