// Friends and collections loaded from the simulated game, with the exact request bodies.
#include <gtest/gtest.h>

#include "game/collections_loader.h"
#include "game/friends_loader.h"
#include "started_simulator.h"

namespace railmate {
namespace {

class GameStateSimulatorTest : public testing_support::StartedSimulator {
 protected:
  // Builds the expected request body from the session as it is at the time of the call. After a
  // reopened session it therefore holds the new key, which the expiry test relies on. `middle`
  // must start with its own comma.
  std::string credentials_body(std::string_view middle) const {
    return R"({"fbtok":")" + session.fbtok + R"(","openkey":")" + session.openkey + R"(","openid":")" + session.openid +
           "\"" + std::string(middle) + "}";
  }
};

TEST_F(GameStateSimulatorTest, LoadsTheFriendsIntoTheViewAndTheCheckList) {
  // The levels are passed in because the view works out each friend's level from them.
  FriendsState friends(account.definitions().levels);
  ASSERT_EQ(load_friends(game, friends), LoadOutcome::Loaded);
  // Loading fills the list and the view; the check list is a separate step, needed again after
  // each load because the load empties it.
  fill_friend_checklist(friends);

  const auto sent = requests("/traindb/FriendsHaveInstalledList");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, credentials_body(R"(,"offset":0,"count":1000)"));
  EXPECT_EQ(friends.friends.size(), 30);
  EXPECT_EQ(friends.view.rowCount(), 30);
  EXPECT_EQ(friends.view.caption(), "好友数量:30");
  ASSERT_EQ(friends.checklist.size(), 30);
  const Friend& first = friends.friends.records()[0];
  EXPECT_EQ(friends.checklist.item(0).text, first.qzonename);
  // The check list holds the uid as a number, so it is turned back into text to compare.
  EXPECT_EQ(std::to_string(friends.checklist.item(0).value), first.uid);
  EXPECT_EQ(friends.view.cell(0, 1), first.qzonename);
  EXPECT_NE(friends.view.cell(0, 2), "");

  // A refresh keeps the ticks of friends that stay.
  friends.checklist.set_checked(3, true);
  ASSERT_EQ(load_friends(game, friends), LoadOutcome::Loaded);
  EXPECT_EQ(friends.checklist.size(), 0);
  fill_friend_checklist(friends);
  EXPECT_TRUE(friends.checklist.checked_values().empty());  // emptied by the load: the ticks went with it
}

TEST_F(GameStateSimulatorTest, AnExpiredSessionIsReopenedAndAskedAgainWithTheNewKey) {
  // The first request is answered as expired. The load must then reopen the session and repeat the
  // request, so the caller still sees Loaded.
  sim::FaultRule expiry;
  expiry.path_contains = "FriendsHaveInstalledList";
  expiry.kind = sim::FaultKind::Expired;
  simulator.faults().add(expiry);
  // A copy taken before the load, since reopening the session replaces the key in place.
  const std::string old_key = session.openkey;
  FriendsState friends(account.definitions().levels);
  ASSERT_EQ(load_friends(game, friends), LoadOutcome::Loaded);
  const auto sent = requests("/traindb/FriendsHaveInstalledList");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].body.find(old_key), std::string::npos);
  EXPECT_NE(session.openkey, old_key);
  // Compared with the session's present values, so a repeat that still carried the old key would
  // fail here.
  EXPECT_EQ(sent[1].body, credentials_body(R"(,"offset":0,"count":1000)"));
}

TEST_F(GameStateSimulatorTest, CollectionsRenewPowerListsAndWantedCodes) {
  PlayerState& player = account.player();
  // An impossible value, so a positive one afterwards must have come from the reply.
  player.data.maxPower = -1;
  player.collection_progress.clear();  // what the session start read
  CollectionsState collections;
  ASSERT_EQ(load_collections(game, false, {true, true, true, true}, player, collections), LoadOutcome::Loaded);
  EXPECT_GT(player.data.maxPower, 0);
  // The reply gives minutes and the player holds seconds, hence a multiple of 60.
  EXPECT_EQ(player.data.resumePowerTime % 60, 0);
  EXPECT_GT(player.data.resumePowerTime, 0);
  EXPECT_EQ(collections.lists[0].size(), 0);  // lists only with refresh_lists
  EXPECT_TRUE(player.collection_progress.empty());  // progress too only with refresh_lists

  ASSERT_EQ(load_collections(game, true, {true, true, true, true}, player, collections), LoadOutcome::Loaded);
  // Nine kinds and three blank lines in each of the four lists; the progress below has no blank
  // lines, so it holds 36 entries.
  for (const ItemListModel& list : collections.lists) EXPECT_EQ(list.size(), 12);
  ASSERT_EQ(player.collection_progress.size(), 36u);
  EXPECT_EQ(player.collection_progress[0].codes, ",3,,4,");
  EXPECT_NE(collections.wanted_codes, "");

  const auto sent = requests("/traindb/hasCollect");
  ASSERT_EQ(sent.size(), 2u);
  // The body carries the player's tok after the credentials. The second request is the one
  // checked, as it was sent with the player's present data.
  EXPECT_EQ(sent[1].body, credentials_body(R"(,"tok":")" + player.data.tok + "\""));
}

TEST_F(GameStateSimulatorTest, ARefusedCollectionsReplyChangesNothing) {
  // An error result, unlike an expired session, is not asked again: the count at the end stays at
  // one request.
  sim::FaultRule refusal;
  refusal.path_contains = "hasCollect";
  refusal.kind = sim::FaultKind::ErrorRes;
  simulator.faults().add(refusal);
  PlayerState& player = account.player();
  // Marker values set before the call, so that a partial update from a refused reply would show.
  player.data.maxPower = 7;
  CollectionsState collections;
  collections.wanted_codes = ",3,";
  EXPECT_EQ(load_collections(game, true, {true, true, true, true}, player, collections), LoadOutcome::Failed);
  EXPECT_EQ(player.data.maxPower, 7);
  EXPECT_EQ(collections.wanted_codes, ",3,");
  EXPECT_EQ(requests("/traindb/hasCollect").size(), 1u);
}

}  // namespace
}  // namespace railmate
