// The mid-autumn page against scripted game replies: the rabbits' log lines, the counts shown,
// the building plans kept between replies, and where mixing and the scan end.
#include <gtest/gtest.h>

#include "automation/mid_autumn/mid_autumn.h"
#include "automation/mid_autumn/mixture_counts.h"
#include "game/friends.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

// Runs the event page against queued replies and reads back its log lines, count list and progress
// texts. A scan asks for each friend's rabbit in turn and then fetches the counts once, so replies
// must be queued in that order. Mixing repeats one request until a reply is not accepted. One
// event object serves a whole test, so what it remembers carries over from case to case.
class MidAutumnTest : public testing_support::LoopbackGameFixture {
 protected:
  MidAutumnTest() {
    account.player().data.tok = "T";
    set_friends(1);
  }

  // Uids count up from 101 and there are three names, so count may be at most 3. The event is
  // already built when the constructor calls this, and the tests rely on it seeing the list as it
  // is at scan time.
  void set_friends(int count) {
    const char* names[] = {"小明", "丽丽", "建国"};
    std::vector<Friend> records;
    for (int i = 0; i < count; ++i) {
      Friend record;
      record.uid = std::to_string(101 + i);
      record.qzonename = names[i];
      records.push_back(record);
    }
    friends.assign(std::move(records));
  }

  // Joins each item's text and value, so one comparison covers both: "3/200@5" is the mooncake
  // item with value 5. Ingredients take values from 0, and building plans take 6.
  std::vector<std::string> shown() {
    std::vector<std::string> items;
    for (const ListItem& item : event.counts().items()) items.push_back(item.text + "@" + std::to_string(item.value));
    return items;
  }

  FriendList friends;
  std::vector<MixtureDef> mixtures{{"1", "面粉", "", ""}, {"2", "蛋黄", "", ""}};
  MidAutumn event{game, account.player(), friends, mixtures};
};

// The null building matters: this reply brings no plan count, so a plan item can only come from an
// earlier rabbit's reply.
constexpr const char* kCounts =
    R"({"res":0,"mixture":[{"id":"1","num":"2"},{"id":"2","num":"0"}],"mooncake":"3","building":null})";

TEST_F(MidAutumnTest, RabbitsGiftsAreLoggedAndTheCountsShownAfterTheScan) {
  struct Case {
    const char* what;
    const char* rabbit;
    std::vector<std::string> lines;
    std::string plans;
  } cases[] = {
      {"a known ingredient", R"({"res":0,"mixture":{"id":"2","num":1},"building":null})",
       {"点击好友[小明]兔子 获得 【蛋黄】 数量+1"}, ""},
      {"an unknown one and a plan", R"({"res":0,"mixture":{"id":"9","num":"1"},"building":"7"})",
       {"点击好友[小明]兔子 获得 【建造图】 数量+1"}, "7"},
      {"refused", R"({"res":6,"mixture":{"id":"2","num":1},"building":"8"})", {}, "7"},
      {"res as a string", R"({"res":"0","mixture":{"id":"2","num":1}})", {}, "7"},
      {"not JSON", "<html>", {}, "7"},
  };
  // The cases build on each other. The second leaves the plan count at "7", and the later ones
  // must keep it, even the refused reply that carries "8". Id 9 is not among the mixtures, so that
  // case logs only its plan.
  for (const Case& c : cases) {
    server.recorder().clear();
    // The log is not cleared between cases as the recorder is, so only the lines added after this
    // point are compared.
    const std::size_t before = log_lines().size();
    queue_game_reply(c.rabbit);
    queue_game_reply(kCounts);
    event.scan_friends_for_mooncakes();
    const auto lines = log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.lines) << c.what;
    EXPECT_EQ(event.building_plan_count(), c.plans) << c.what;
    const auto asked = requests("/traindb/getMoonCake");
    ASSERT_EQ(asked.size(), 1u) << c.what;
    // A refusal re-opens the session, so only the first body has the first key.
    if (&c == &cases[0]) {
      EXPECT_EQ(asked[0].body, R"({"openkey":"KEY0","openid":"OID","fbtok":"a|b|c","tok":"T","fbuid":101})");
    }
    ASSERT_EQ(requests("/traindb/getMixtureData").size(), 1u) << c.what;
    // Once the scan is over the progress is back at 0 and the page is ready again, whether or not
    // the rabbit's reply was accepted.
    EXPECT_EQ(event.progress(), 0);
    EXPECT_EQ(event.asking_text(), "等待操作");
    EXPECT_EQ(event.progress_text(), "0/1");
    EXPECT_TRUE(event.scan_enabled());
  }
  // The plan count last reported stays when a later reply has none.
  EXPECT_EQ(shown(), (std::vector<std::string>{"2/1@0", "0/1@1", "3/200@5", "7/100@6"}));
}

TEST_F(MidAutumnTest, NoPlanItemBeforeAnyCountIsKnown) {
  queue_game_reply(kCounts);
  event.refresh_mixture_data();
  EXPECT_EQ(shown(), (std::vector<std::string>{"2/1@0", "0/1@1", "3/200@5"}));
  EXPECT_EQ(requests("/traindb/getMixtureData").at(0).body,
            R"({"openkey":"KEY0","tok":"T","openid":"OID","fbtok":"a|b|c"})");
  queue_game_reply(R"({"res":3})");
  event.refresh_mixture_data();
  EXPECT_EQ(shown().size(), 3u) << "a refusal leaves the list as it was";
}

TEST_F(MidAutumnTest, ScanOfNoFriendsStillRefreshes) {
  // With nobody to ask, the only request is the one for the counts, so a single reply is enough.
  set_friends(0);
  queue_game_reply(kCounts);
  event.scan_friends_for_mooncakes();
  EXPECT_TRUE(requests("/traindb/getMoonCake").empty());
  EXPECT_EQ(event.progress_text(), "0/0");
  EXPECT_EQ(shown().size(), 3u);
}

TEST_F(MidAutumnTest, MixingEndsAtTheFirstRefusalOrEmptyReply) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    int mixed;
  } cases[] = {
      {"three, then out of ingredients",
       {R"({"res":0,"mixture":[{"num":"2"}],"mooncake":"4","building":null})",
        R"({"res":0,"mixture":[{"num":"1"}],"mooncake":"5","building":null})",
        R"({"res":0,"mixture":[{"num":"0"}],"mooncake":"6","building":null})", R"({"res":3,"msg":"材料不足"})"},
       3},
      {"no answer", {R"({"res":0,"mixture":[{"num":"0"}],"mooncake":"7","building":null})", ""}, 1},
  };
  // The last reply of each case is the one that ends the mixing, so the requests sent number one
  // more than the mooncakes made: four for three, then two for one.
  for (const Case& c : cases) {
    server.recorder().clear();
    const std::size_t before = log_lines().size();
    for (const std::string& reply : c.replies) queue_game_reply(reply);
    EXPECT_EQ(event.mix_mooncakes(), c.mixed) << c.what;
    const auto sent = requests("/traindb/doMixture");
    EXPECT_EQ(sent.size(), c.replies.size()) << c.what;
    EXPECT_EQ(sent.at(0).body, R"({"openkey":"KEY0","tok":"T","openid":"OID","fbtok":"a|b|c","mixType":"moonMixture"})");
    // Only accepted mixings are logged; the refusal and the empty reply add no line.
    EXPECT_EQ(log_lines().size() - before, static_cast<std::size_t>(c.mixed)) << c.what;
    EXPECT_EQ(log_lines().back(), "成功合成一个月饼 数量+1");
    EXPECT_TRUE(event.mix_enabled());
  }
  // The last accepted reply lists one ingredient and no id, so the list shrinks to that
  // ingredient, with value 0, and the mooncakes.
  EXPECT_EQ(shown(), (std::vector<std::string>{"0/1@0", "7/200@5"})) << "the counts of the last accepted reply";
}

TEST_F(MidAutumnTest, ScanEndsOnTheStopShowingHowFarItGot) {
  set_friends(3);
  // The stop comes at 1500 ms on the fixture's clock, after the second friend's request and before
  // the third. The second friend has been asked but is not yet counted, hence 1/3 with 丽丽 still
  // named, and the closing fetch of the counts is skipped.
  auto stop = clock.create_timer([this] { account.stop().request(); });
  stop->set_single_shot(true);
  stop->start(1500);
  event.scan_friends_for_mooncakes();
  EXPECT_EQ(requests("/traindb/getMoonCake").size(), 2u);
  EXPECT_TRUE(requests("/traindb/getMixtureData").empty());
  EXPECT_EQ(event.progress(), 1);
  EXPECT_EQ(event.progress_maximum(), 3);
  EXPECT_EQ(event.progress_text(), "1/3");
  EXPECT_EQ(event.asking_text(), "正在扫描[丽丽]");
}

}  // namespace
}  // namespace railmate
