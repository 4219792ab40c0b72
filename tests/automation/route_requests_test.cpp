// Friends' route requests against scripted game replies: the exact bodies, what is sent or not
// and the names in the log.
#include <gtest/gtest.h>

#include "automation/play_state.h"
#include "automation/route_requests.h"
#include "game/friends.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

// Two pending requests in one reply, shared by the tests that need a non-empty check; the second,
// with id 9, is the one compared field by field.
constexpr const char* kTwoRequests =
    R"({"res":0,"reqs":[{"id":"5","efbuid":"301","oid":"40"},{"id":"9","efbuid":"302","oid":"41"}]})";

// Scripted replies are taken in the order they were queued, so each test has to queue them in the
// order its calls send their requests.
class RouteRequestsTest : public testing_support::LoopbackGameFixture {
 protected:
  // The friend has both a qzonename and a first_name, and the log is expected to show the
  // qzonename. The tok set here is the one that turns up in the expected bodies.
  RouteRequestsTest() {
    account.player().data.tok = "T";
    Friend named;
    named.uid = "301";
    named.qzonename = "老王";
    named.first_name = "王";
    friends.assign({named});
  }

  FriendList friends;
  // Declared after friends because its initializer uses that list. It is built before the
  // constructor body fills the list, so it has to see the friend assigned later for uid 301 to get
  // a name.
  RouteRequestContext context{game, account.player().data, {friends, "77", "我的车站"}, true, account.events()};
};

// With auto accept off, the notice is logged only if something is pending, and nothing is
// confirmed. With it on, all ids go out in a single body, whether the game sent them as numbers or
// as strings: 5, "9" and "12" become [5,9,12].
TEST_F(RouteRequestsTest, PendingRequestsAreConfirmedInOneRequestOnlyWhenAutoAcceptIsOn) {
  struct Case {
    const char* what;
    bool auto_accept;
    std::string pending_reply;
    std::vector<std::string> confirm_bodies;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"off, two pending", false, kTwoRequests, {}, {"你没有开启自动确认线路，自动取消确认。"}},
      {"off, none pending", false, R"({"res":0,"reqs":[]})", {}, {}},
      {"on, none pending", true, R"({"res":0,"reqs":[]})", {}, {}},
      {"on, three pending: aids bare",
       true,
       R"({"res":0,"reqs":[{"id":5,"efbuid":"1","oid":"2"},{"id":"9","efbuid":"1","oid":"3"},)"
       R"({"id":"12","efbuid":"1","oid":"4"}]})",
       {R"({"tok":"T","aids":[5,9,12],"openkey":"KEY0","openid":"OID","fbtok":"a|b|c"})"},
       {}},
  };
  for (const Case& c : cases) {
    server.recorder().clear();
    // The log keeps growing from case to case, so only the lines after this mark are compared.
    const std::size_t lines_before = log_lines().size();
    context.auto_accept = c.auto_accept;
    queue_game_reply(c.pending_reply);
    // Queued only where a confirmation is expected; otherwise the spare reply would be left over
    // and answer the next case's check.
    if (!c.confirm_bodies.empty()) queue_game_reply(R"({"res":0,"trs":[]})");
    check_route_requests(context);

    const auto pending = requests("/traindb/getPendingStops");
    ASSERT_EQ(pending.size(), 1u) << c.what;
    EXPECT_EQ(pending[0].body, R"({"fbtok":"a|b|c","tok":"T","openkey":"KEY0","openid":"OID"})") << c.what;
    std::vector<std::string> confirm_bodies;
    for (const auto& request : requests("/traindb/TrainsRequestProcess")) confirm_bodies.push_back(request.body);
    EXPECT_EQ(confirm_bodies, c.confirm_bodies) << c.what;
    const auto lines = log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(lines_before), lines.end()), c.lines)
        << c.what;
  }
}

// The entry seeded here must be gone after the check, which leaves two requests and not three.
// Auto accept is off, so no confirmation follows and the reply's requests can be read as they were
// stored.
TEST_F(RouteRequestsTest, TheCheckReplacesThePendingRequests) {
  account.player().data.route_requests = {{"1", "2", "3"}};
  context.auto_accept = false;
  queue_game_reply(kTwoRequests);
  check_route_requests(context);
  const auto& pending = account.player().data.route_requests;
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[1].id, "9");
  EXPECT_EQ(pending[1].efbuid, "302");
  EXPECT_EQ(pending[1].oid, "41");
}

// A reply with a res other than 0, as number or string, opens the session again, while one that is
// no JSON does not. In each case the check is sent once and not repeated. Auto accept is on, so
// the empty confirm list also shows that the old request, though kept, is not confirmed after a
// failed check.
TEST_F(RouteRequestsTest, ARefusedCheckReopensTheSessionOnceAndKeepsTheRequests) {
  account.player().data.route_requests = {{"1", "2", "3"}};
  struct Case {
    const char* what;
    std::string reply;
    std::size_t reopens;
  };
  const Case cases[] = {
      {"res not 0", R"({"res":3,"reqs":[]})", 1},
      {"res \"1\"", R"({"res":"1","reqs":[]})", 1},
      {"not JSON", "<html>busy</html>", 0},
  };
  for (const Case& c : cases) {
    server.recorder().clear();
    queue_game_reply(c.reply);
    check_route_requests(context);
    EXPECT_EQ(requests(testing_support::kOpenInfoPath).size(), c.reopens) << c.what;
    EXPECT_EQ(requests("/traindb/getPendingStops").size(), 1u) << c.what;
    EXPECT_TRUE(requests("/traindb/TrainsRequestProcess").empty()) << c.what;
    EXPECT_EQ(account.player().data.route_requests.size(), 1u) << c.what;
  }
}

// Each line names the first id of an entry's fbuids. The friend list and the player's own id
// settle 301 and 77 without a request; 9001 and 9002 cost one profile request each, so their
// replies are queued in that order behind the confirmation. Five entries give four lines, the last
// with an empty name.
TEST_F(RouteRequestsTest, ConfirmedRoutesAreLoggedWithTheNameOfFriendOwnPlayerOrProfile) {
  account.player().data.route_requests = {{"5", "301", "40"}};
  queue_game_reply(R"({"res":0,"trs":[)"
                   R"({"id":1,"fbuids":["301","77"]},)"      // a friend
                   R"({"id":2,"fbuids":["77"]},)"            // the player
                   R"({"id":3},)"                            // no fbuids: skipped
                   R"({"id":4,"fbuids":["9001","77"]},)"     // a stranger
                   R"({"id":5,"fbuids":["9002","77"]}]})");  // nobody the game can name
  queue_game_reply(R"({"res":0,"profiles":[{"id":"9001","name":"\u5f20\u4e09\u7684\u8f66\u7ad9"}]})");
  queue_game_reply(R"({"res":0,"profiles":[]})");
  accept_route_requests(context);

  EXPECT_EQ(log_lines(), (std::vector<std::string>{"确认好友[老王]线路成功!", "确认好友[我的车站]线路成功!",
                                                   "确认好友[张三的车站]线路成功!", "确认好友[]线路成功!"}));
  const auto profiles = requests("/traindb/ProfilesList");
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].body, R"({"ids":["9001"],"fbtok":"a|b|c"})");
}

// A missing res counts as a failure just like res 3, even when trs is complete. The log is not
// cleared between replies, so a line from an earlier one would fail the later checks too.
TEST_F(RouteRequestsTest, AnUnusableConfirmReplyLogsNothing) {
  account.player().data.route_requests = {{"5", "301", "40"}};
  for (const char* reply : {"", "not json", R"({"res":0})", R"({"res":0,"trs":null})",
                            R"({"res":3,"trs":[{"id":1,"fbuids":["301","77"]}]})", R"({"trs":[{"id":1,"fbuids":["301","77"]}]})"}) {
    queue_game_reply(reply);
    accept_route_requests(context);
    EXPECT_TRUE(log_lines().empty()) << reply;
  }
}

TEST_F(RouteRequestsTest, TheConfirmButtonIsDisabledWhileItsCheckRuns) {
  PlayState state;
  state.set_confirm_routes_enabled(true);
  std::vector<std::pair<bool, std::size_t>> changes;  // enabled, getPendingStops sent so far
  // Connected after the button was enabled, so only the click's own changes are recorded. The
  // lambda runs directly inside the signal, which makes the count exact: 0 sent when the button
  // goes off, 1 when it comes back.
  QObject::connect(&state, &PlayState::confirm_routes_enabled_changed,
                   [&](bool enabled) { changes.emplace_back(enabled, requests("/traindb/getPendingStops").size()); });
  queue_game_reply(R"({"res":0,"reqs":[]})");
  confirm_routes_clicked(context, state);
  EXPECT_EQ(changes, (std::vector<std::pair<bool, std::size_t>>{{false, 0}, {true, 1}}));
}

}  // namespace
}  // namespace railmate
