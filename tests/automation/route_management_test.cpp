// The route page's readings of table cells, its edits of them, the last departure's text and the
// friend search.
#include <gtest/gtest.h>

#include "automation/route_management/deletable_routes.h"
#include "automation/route_management/friend_search.h"
#include "automation/route_management/route_cells.h"
#include "automation/route_management/route_posts.h"

namespace railmate {
namespace {

// Free functions are called directly on literal texts, with no simulator and no page. Most tests
// walk a table of cases and stream the input into the failure message, so a broken row names
// itself. Cells arrive as text, so "null", an empty string, a quoted number and a bare number are
// all tried. Free and pending are not opposites: "-5" is neither.
TEST(RouteCells, PendingFreeAndFull) {
  struct Case {
    const char* player_id;
    bool free;
    bool pending;
  } cases[] = {{"null", true, false}, {"", true, false}, {"\"0\"", true, false},
               {"\"30000017\"", false, true}, {"30000017", false, true}, {"\"-5\"", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(free_of_invitations(c.player_id), c.free) << c.player_id;
    EXPECT_EQ(has_pending_invitation(c.player_id), c.pending) << c.player_id;
  }
  EXPECT_TRUE(route_full("20/20"));
  EXPECT_FALSE(route_full("19/20"));
  // Shares the first digit and the "/20" with a full cell, so the whole friend count has to be
  // compared.
  EXPECT_FALSE(route_full("2/20"));
  EXPECT_TRUE(is_route_train("5000000"));
  EXPECT_FALSE(is_route_train("0"));
}

TEST(RouteCells, InvitedFriendIsAddedAndWithdrawnWhereverItStands) {
  const std::string route = R"([ "80000001", "30000017" ])";
  const std::string invited = route_ids_with(route, "30000034");
  EXPECT_EQ(invited, R"([ "80000001", "30000017", "30000034" ])");
  EXPECT_EQ(route_count_text(invited), "3/20");
  // The game lists the pending friend last: taking it out there must work too.
  EXPECT_EQ(route_ids_without(invited, "30000034"), route);
  // Removing the first id must also take the comma after it, while removing the last takes the one
  // before.
  EXPECT_EQ(route_ids_without(route, "80000001"), R"([ "30000017" ])");
  // The digit 1 occurs inside both ids, so only a whole id may match.
  EXPECT_EQ(route_ids_without(route, "1"), route);
  EXPECT_EQ(route_ids_with("", "1"), "") << "no array: nothing to edit";
  EXPECT_EQ(route_ids_with("[ ]", "7"), R"([ "7" ])");
}

// Eight hours are added to UTC, so second 0 reads 08:00. The low 32 bits are read as signed: taken
// as unsigned, -28800 would land in 2106.
TEST(LastDepartureText, ChinaTimeOfAThirtyTwoBitSecondCount) {
  struct Case {
    int64_t t;
    const char* text;
  } cases[] = {{0, "1970/01/01 08:00:00"},
               {1'700'000'000, "2023/11/15 06:13:20"},
               {-28'800, "1970/01/01 00:00:00"},
               {(int64_t{1} << 32) + 1, "1970/01/01 08:00:01"}};  // only the low 32 bits count
  for (const Case& c : cases) EXPECT_EQ(last_departure_text(c.t), c.text) << c.t;
}

// The search runs from start to the end without wrapping by itself. From 2 it misses 丽丽 at index 1
// and returns -1 with next start 0, so the following search can find it.
TEST(FriendSearch, ContinuesAfterEachFindAndWrapsToTheTop) {
  const std::vector<ListItem> items = {{"王小明", 1}, {"李丽丽", 2}, {"张小明", 3}, {"刘小明的小站", 4}};
  struct Step {
    int start;
    const char* text;
    int found;
    int next;
  } steps[] = {
      {0, "小明", 0, 1}, {1, "小明", 2, 3}, {3, "小明", 3, 0},  // found in the last item: back to the top
      {2, "丽丽", -1, 0},                                       // nothing from here on
      {0, "赵", -1, 0},
  };
  for (const Step& s : steps) {
    const FriendSearchStep step = find_friend(items, s.text, s.start);
    EXPECT_EQ(step.found, s.found) << s.start << s.text;
    EXPECT_EQ(step.next_start, s.next) << s.start << s.text;
  }
}

TEST(RouteReply, OnlyAReplyThatBeginsWithResZeroSaysYes) {
  EXPECT_TRUE(route_reply_accepted(R"({"res":0,"oid":1})"));
  EXPECT_TRUE(route_reply_accepted(R"({"res":0})"));
  // The msg quotes a success inside a failed reply; the outer res decides.
  EXPECT_FALSE(route_reply_accepted(R"({"res":3,"msg":"{\"res\":0"})"));
  EXPECT_FALSE(route_reply_accepted(""));
  EXPECT_FALSE(route_reply_accepted(R"({"res":-1})"));
}

}  // namespace
}  // namespace railmate
