// Dispatches against scripted game replies: the exact bodies, the reply's effects and the log.
#include <gtest/gtest.h>

#include <limits>

#include "automation/game_tables.h"
#include "automation/play_events.h"
#include "automation/play_state.h"
#include "automation/train_dispatch.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

// Each test sets a platform, queues replies if it needs particular ones, and dispatches
// route_train, then looks at the body sent and at the state that the dispatch shares: player data,
// tables, totals and the session's count.
class TrainDispatchTest : public testing_support::LoopbackGameFixture {
 protected:
  // The platform has room for 16 and the train takes 3, so tests choose their passenger counts
  // around these two numbers. sync and las differ, which lets a body show that its lts is sync,
  // 1699999000.
  TrainDispatchTest() {
    data().sl = "2";  // room for 16
    data().tok = "T";
    data().sync = 1'699'999'000;
    data().las = 1'699'999'500;
    waiting(3);
    route_train.name = "蒸汽机车";
    route_train.id = 4;
    route_train.oid = 123;
    route_train.capacity = 3;
    route_train.arr_here = "null";
    route_train.arr_or = "null";
  }

  PlayerData& data() { return account.player().data; }
  // Builds a fresh TableCounts, so the other counts return to their defaults.
  void waiting(int trains) {
    TableCounts counts;
    counts.waiting = trains;
    tables.boxes.set_counts(counts);
  }
  // Codes and marks run in parallel: the same index is the same passenger, and both lists must
  // have the same length. A passenger left behind is sent as code and mark joined, such as 81|0.
  void platform(std::vector<int32_t> codes, std::vector<std::string> marks) {
    data().platform_codes = std::move(codes);
    data().platform_marks = std::move(marks);
  }
  void platform_of(std::size_t count) {
    platform(std::vector<int32_t>(count, 3), std::vector<std::string>(count, "0"));
  }

  GameTables tables;
  PlayState state;
  std::unique_ptr<ClockTimer> hangup_timer = clock.create_timer([] {});
  // Has to follow the members it is built from. It gets only a raw pointer to the timer, which
  // hangup_timer owns; being declared later, the context is also destroyed first.
  DispatchContext context{game, account.player().data, tables, state, account.events(), 0, hangup_timer.get()};
  TrainRecord route_train;
};

// Capacity 3 takes the first three passengers, 35, 35 and 3, in platform order. Only the counts
// are sorted by code, giving 3 once and 35 twice; the fourth passenger, 81 with mark 0, stays and
// is listed in pl.
TEST_F(TrainDispatchTest, ARouteTrainCarriesItsCapacityFromTheFrontCountedByAscendingCode) {
  platform({35, 35, 3, 81}, {"0", "0", "1", "0"});
  dispatch_train(context, route_train);
  const auto sent = requests("/traindb/TrainDispatch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"pl":["81|0"],"fbtok":"a|b|c","sid":4,"tok":"T","ct":{"3":1,"35":2},"oid":123,)"
                          R"("openkey":"KEY0","openid":"OID","lts":1699999000})");
  EXPECT_EQ(data().platform_codes, std::vector<int32_t>{81});
  EXPECT_EQ(data().platform_marks, std::vector<std::string>{"0"});
}

TEST_F(TrainDispatchTest, AFullPlatformGoesWhole) {
  platform_of(16);
  // The last passenger stands beyond the train's capacity of 12, so finding code 85 in the counts
  // proves that the whole platform went: 15 of code 3 and one of code 85.
  data().platform_codes[15] = 85;
  route_train.capacity = 12;
  dispatch_train(context, route_train);
  const auto sent = requests("/traindb/TrainDispatch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body.substr(0, 9), R"({"pl":[],)");
  EXPECT_NE(sent[0].body.find(R"("ct":{"3":15,"85":1})"), std::string::npos) << sent[0].body;
  EXPECT_TRUE(data().platform_codes.empty());
}

// Two passengers are fewer than the capacity of 3, so the dispatch ends before any request and the
// platform stays untouched.
TEST_F(TrainDispatchTest, TooFewPassengersSendNothing) {
  platform_of(2);
  dispatch_train(context, route_train);
  EXPECT_TRUE(server.recorder().with_path("/traindb/TrainDispatch").empty());
  EXPECT_EQ(data().platform_codes.size(), 2u);
}

// An oid of 0 makes the train local: it goes to another path, with its id as ltid and without sid,
// oid or lts. Loading works as for a route train, so 5, 3 and 3 leave and 7 stays.
TEST_F(TrainDispatchTest, ALocalTrainGoesWithItsIdAsLtid) {
  platform({5, 3, 3, 7}, {"0", "0", "0", "1"});
  TrainRecord local = route_train;
  local.oid = 0;
  local.id = 88;
  dispatch_train(context, local);
  ASSERT_TRUE(requests("/traindb/TrainDispatch").empty());
  const auto sent = requests("/traindb/LocTrainDispatch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"fbtok":"a|b|c","ct":{"3":2,"5":1},"openid":"OID","tok":"T","ltid":88,)"
                          R"("openkey":"KEY0","pl":["7|1"]})");
}

// The trip time is arr_here minus the las of the same reply, not the program's clock: 1700003725 -
// 1700000000 = 3725 s, then 90 - 10 = 80 s. Six passengers fill the train twice, and each success
// takes one off the waiting count, 3 to 1.
TEST_F(TrainDispatchTest, ASuccessIsLoggedWithTheTripAndAddedUp) {
  platform_of(6);
  queue_game_reply(R"({"res":0,"exp":12,"cash":34,"arr_here":1700003725,"las":1700000000,"sid":4})");
  dispatch_train(context, route_train);
  queue_game_reply(R"({"res":0,"exp":8,"cash":6,"arr_here":1700000090,"las":1700000010,"sid":4})");
  dispatch_train(context, route_train);

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "发送一列火车[蒸汽机车]成功! EXP+12 金币+34 约在1小时2分钟5秒后返回。");
  EXPECT_EQ(lines[1], "发送一列火车[蒸汽机车]成功! EXP+8 金币+6 约在1分钟20秒后返回。");
  EXPECT_EQ(state.exp_total(), 20);
  EXPECT_EQ(state.coins_total(), 40);
  EXPECT_EQ(session.sent_count, 2);
  EXPECT_EQ(tables.boxes.waiting(), 1);
  EXPECT_EQ(tables.boxes.waiting_text(), "1列");
  EXPECT_EQ(data().las, 1'700'000'010);
  EXPECT_EQ(route_train.arr_here, "1700000090");
}

// Without arr_here in the reply the train first calls at a friend's station. Naming that friend
// takes two more requests, the route's details and then a profile, hence three replies in this
// order. The train stores "0" for arr_or and not the reply's number.
TEST_F(TrainDispatchTest, ATrainSentToAFriendNamesTheRoutesFirstFriend) {
  platform_of(3);
  queue_game_reply(R"({"res":0,"exp":5,"cash":7,"las":1700000000,"arr_or":30000017,"sid":4})");
  queue_game_reply(R"({"res":0,"routes":{"123":{"fbuids":["30000017","77"]}}})");
  queue_game_reply(R"({"res":0,"profiles":[{"name":"\u5c0f\u7ea2","uid":"30000017"}]})");
  dispatch_train(context, route_train);

  EXPECT_EQ(requests("/traindb/TrainDetailsList")[0].body,
            R"({"fbtok":"a|b|c","openkey":"KEY0","openid":"OID","tok":"T","oids":[123]})");
  EXPECT_EQ(requests("/traindb/ProfilesList")[0].body, R"({"ids":["30000017"],"fbtok":"a|b|c"})");
  EXPECT_EQ(log_lines().back(), "发送一列火车[蒸汽机车]成功! EXP+5 金币+7 列车归回好友[小红]。");
  EXPECT_EQ(route_train.arr_here, "null");
  EXPECT_EQ(route_train.arr_or, "0");
}

// Nothing may be taken from a reply that fails or does not parse, even if the values before the
// cut are readable. Only the platform is refilled for each case, so a change left by one reply
// would also show in the next.
TEST_F(TrainDispatchTest, ARefusedOrCutShortDispatchChangesNothingAndKeepsThePassengers) {
  const struct {
    const char* what;
    const char* reply;
  } cases[] = {
      {"refused", R"({"res":3,"las":1700000100,"msg":"train is not home"})"},
      {"cut short", R"({"res":0,"exp":12,"cash":34,"arr_here":1700003725,"las":1700000100,"s)"},
      {"cut before arr_here", R"({"res":0,"exp":12,"cash":34,)"},
  };
  for (const auto& c : cases) {
    platform_of(4);
    queue_game_reply(c.reply);
    dispatch_train(context, route_train);
    EXPECT_TRUE(log_lines().empty()) << c.what;
    EXPECT_EQ(session.sent_count, 0) << c.what;
    EXPECT_EQ(state.exp_total_text(), "-") << c.what;
    EXPECT_EQ(state.coins_total_text(), "-") << c.what;
    EXPECT_EQ(tables.boxes.waiting(), 3) << c.what;
    EXPECT_EQ(route_train.arr_here, "null") << c.what;
    EXPECT_EQ(data().las, 1'699'999'500) << c.what;
    // Kept in the program's copy; a refused platform update brings the game's platform back.
    EXPECT_EQ(data().platform_codes.size(), 4u) << c.what;
    EXPECT_EQ(data().platform_marks.size(), 4u) << c.what;
  }
}

// The limit acts on the dispatch that reaches it: after the first the timer still runs, after the
// second it is stopped and one attention is raised. Six passengers are just enough for both.
TEST_F(TrainDispatchTest, TheLimitStopsTheHangUpAtTheSecondDispatch) {
  context.dispatch_limit = 2;
  waiting(0);
  std::vector<Attention> attentions;
  QObject::connect(&account.events(), &PlayEvents::attention_needed,
                   [&](const AttentionNeeded& attention) { attentions.push_back(attention.kind); });
  hangup_timer->start(1000);
  platform_of(6);
  dispatch_train(context, route_train);
  EXPECT_TRUE(hangup_timer->active());
  EXPECT_TRUE(attentions.empty());
  dispatch_train(context, route_train);
  EXPECT_FALSE(hangup_timer->active());
  EXPECT_EQ(attentions, std::vector<Attention>{Attention::DispatchLimitReached});
  EXPECT_EQ(session.sent_count, 2);
  // A waiting count of 0 is left as it is.
  EXPECT_EQ(tables.boxes.waiting(), 0);
  EXPECT_EQ(tables.boxes.waiting_text(), "0列");
}

// Out-of-range amounts in a reply the game accepted must not overflow on conversion.
TEST(DispatchReplyTest, AmountsBeyondSixtyFourBitsSaturate) {
  const auto read =
      read_dispatch_reply(R"({"res":0,"exp":1e30,"cash":-1e30,"arr_here":9.3e18,"las":-99999999999,"sid":4})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->exp, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(read->coins, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(read->back_in_seconds, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(read->las, std::numeric_limits<int32_t>::min());
}

TEST(DurationTextTest, DaysHoursMinutesAndSecondsAboveZero) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  // Units that come out as zero are left out, and zero or negative times give an empty text.
  // 172399 = 86400 + 23 * 3600 + 53 * 60 + 19, while 86460 is a day and a minute with no hours
  // between.
  const Case cases[] = {
      {3725, "1小时2分钟5秒"},
      {172399, "1天23小时53分钟19秒"},
      {0, ""},
      {59, "59秒"},
      {3600, "1小时"},
      {86460, "1天1分钟"},
      {-30, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(duration_text(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace railmate
