#include <gtest/gtest.h>

#include <QTimer>

#include "core/clock.h"
#include "loopback_game_fixture.h"
#include "game/player_data_loader.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;
using testing_support::kOpenInfoPath;

// An exp of 150 lies under the 300 of level 3, so it shows as level 2 with 150/300; 999 is above
// every threshold and fits no level.
const std::vector<LevelDef> kLevels{{"1", "", "0"}, {"2", "", "100"}, {"3", "", "300"}};

// trs and pl are pasted in as raw JSON, so a caller can pass null as well as an array. The sync of
// 1700000100 is 100 seconds past the time the fixture sets, which gives the clock offset expected
// after a load.
std::string my_data(const std::string& trs, const std::string& pl = R"(["30|1"])") {
  return R"({"res":0,"cr":{"cash":"250","exp":"150","tok":"T1","mr":{"pl":)" + pl +
         R"(,"sl":"5"},"is_vip":true,"is_year_vip":true,"n":1},"its":[],"ltrs":[],"trs":)" + trs +
         R"(,"sync":1700000100,"las":5,"reqs":[],"sec":1})";
}

// A reply with what splits badly between pieces: escaped and Chinese strings, long numbers, a
// nested midautumn, and enough route trains to need many pieces.
std::string varied_my_data() {
  std::string trs = "[";
  for (int i = 0; i < 20; ++i) {
    if (i > 0) trs += ",";
    trs += R"({"id":)" + std::to_string(1000 + i) + R"(,"oid":")" + std::to_string(987650 + i) +
           R"(","sidx":1,"nas":"站\"台\u0041)" + std::to_string(i) +
           R"(","ldo":1699999999123,"ctid":12,"arr_here":"1700000200","arr_or":null})";
  }
  trs += "]";
  std::string reply = my_data(trs, R"(["30|1","17","8|0"])");
  reply.insert(reply.size() - 1, R"(,"midautumn":{"topicID":4,"mooncake":[1,{"a":"月饼"},-2.5e3]})");
  return reply;
}

sim::Response in_pieces(const std::string& reply, std::size_t piece_bytes) {
  sim::Response response = sim::Response::json(reply);
  response.piece_bytes = piece_bytes;
  return response;
}

sim::Response cut_short(sim::Response response) {
  response.cut_body_at = response.body.size() / 2;
  return response;
}

sim::Response redirect_to(const std::string& location, const std::string& body) {
  sim::Response response = sim::Response::json(body);
  response.status = 302;
  response.headers.emplace_back("Location", location);
  return response;
}

class LoadPlayerDataTest : public LoopbackGameFixture {
 protected:
  LoadPlayerDataTest() { clock.set_ms(1'700'000'000'000); }
  PlayerState state;
};

TEST_F(LoadPlayerDataTest, FillsStateDisplayAndClockOffset) {
  queue_game_reply(my_data(R"([{"oid":"900"},{"oid":"901"}])"));
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);

  const auto posts = requests("/traindb/MyDataList");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"openid":"OID","openkey":"KEY0","fbtok":"a|b|c"})");
  // The trains came with the first reply, so the train page is not needed.
  EXPECT_TRUE(requests("/traindb/getTrainsData").empty());

  EXPECT_EQ(state.data.tok, "T1");
  EXPECT_EQ(state.clock_offset, 100);
  EXPECT_EQ(state.train_id_batches, (std::vector<std::string>{"900,901"}));
  EXPECT_EQ(state.display.money, "250");
  EXPECT_EQ(state.display.level, "2");
  EXPECT_EQ(state.display.experience, "150/300");
  EXPECT_TRUE(state.display.vip_icon_visible);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"正在读取玩家火车...(数量多可以能需要久点)", "读取玩家火车完毕!"}));
}

TEST_F(LoadPlayerDataTest, AReplyArrivingInPiecesLoadsAsItDoesWhole) {
  const std::string reply = varied_my_data();
  queue_game_reply(reply);
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  const PlayerState whole = state;
  ASSERT_EQ(whole.data.route_trains.size(), 20u);
  for (const std::size_t piece_bytes : {13u, 256u, 4096u}) {
    state = PlayerState{};
    queue_game_response(in_pieces(reply, piece_bytes));
    ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded) << piece_bytes;
    EXPECT_EQ(state.data, whole.data) << piece_bytes;
    EXPECT_EQ(state.clock_offset, whole.clock_offset) << piece_bytes;
    EXPECT_EQ(state.display.money, whole.display.money) << piece_bytes;
    EXPECT_EQ(state.display.experience, whole.display.experience) << piece_bytes;
    EXPECT_TRUE(state.display.vip_icon_visible) << piece_bytes;
  }
}

// The redirect's body is a player-data reply of its own: read with the answer's, the load would
// fail or take the wrong token.
TEST_F(LoadPlayerDataTest, ARedirectsOwnBodyIsNeverRead) {
  std::string redirect_body = my_data("[]");
  redirect_body.replace(redirect_body.find("T1"), 2, "T9");
  queue_game_response(redirect_to("/traindb/MyDataListMoved", redirect_body));
  queue_game_response(in_pieces(my_data(R"([{"oid":"900"}])"), 64));
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  EXPECT_EQ(requests("/traindb/MyDataList").size(), 1u);
  EXPECT_EQ(requests("/traindb/MyDataListMoved").size(), 1u);
  EXPECT_EQ(state.data.tok, "T1");
  EXPECT_EQ(state.train_id_batches, (std::vector<std::string>{"900"}));
}

TEST_F(LoadPlayerDataTest, NullTrainsAreFetchedOnceFromTheTrainPage) {
  // The first reply answers MyDataList, the second the train page that a null trs leads to.
  queue_game_reply(my_data("null"));
  queue_game_reply(R"({"res":1})");  // the train page is not judged
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  const auto pages = requests("/traindb/getTrainsData");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].body, R"({"openkey":"KEY0","tok":"T1","openid":"OID","fbtok":"a|b|c","page":1})");
  // The page's res of 1 causes no second page request and none to kOpenInfoPath; the load succeeds
  // with no trains.
  EXPECT_TRUE(requests(kOpenInfoPath).empty());
  EXPECT_TRUE(state.data.route_trains.empty());
}

TEST_F(LoadPlayerDataTest, NullTrainsTakeTheTrainsOfTheTrainPage) {
  queue_game_reply(my_data("null"));
  queue_game_reply(R"({"res":0,"trs":[{"oid":"5"}]})");
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  ASSERT_EQ(state.data.route_trains.size(), 1u);
  EXPECT_EQ(state.data.route_trains[0].oid, 5);
}

TEST_F(LoadPlayerDataTest, CredentialsRenewedOnTheWorkerReachTheSession) {
  // This message marks expired credentials even though res is 0. They are renewed and MyDataList
  // is sent again, with KEY1 in place of KEY0.
  queue_game_reply(R"({"res":0,"m":"您长期没有操作或者帐号在别处登陆。"})");
  queue_game_reply(my_data("[]"));
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  EXPECT_EQ(session.openkey, "KEY1");
  const auto posts = requests("/traindb/MyDataList");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_NE(posts[1].body.find("KEY1"), std::string::npos);
}

TEST_F(LoadPlayerDataTest, BlockedAccountIsReportedAndNothingApplied) {
  // The 0|0 entry is what makes this a blocked account; with 30|1 alone the reply loads.
  queue_game_reply(my_data("[]", R"(["30|1","0|0"])"));
  EXPECT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Blocked);
  EXPECT_TRUE(state.data.tok.empty());
  EXPECT_TRUE(front_end.messages.empty());  // telling the person is the engine's
}

TEST_F(LoadPlayerDataTest, AStopEndsTheRetriesOnTheWorkerAndAppliesNothing) {
  for (int i = 0; i < 200; ++i) queue_game_reply("");
  // The timer fires only once an event loop runs, so the stop arrives during the load and not
  // before it.
  QTimer::singleShot(0, &engine, [this] { engine.stop().request(); });  // while the worker retries
  EXPECT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Stopped);
  EXPECT_LT(requests("/traindb/MyDataList").size(), 200u);
  EXPECT_TRUE(state.data.tok.empty());
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(LoadPlayerDataTest, AReplyThatIsNotJsonKeepsTheState) {
  queue_game_reply(my_data("[]"));
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  // The earlier load left 250 and T1 behind. This reply breaks off after a cash of 9, so a partly
  // applied reply would show in the checks below.
  for (int i = 0; i < 4; ++i) queue_game_reply(R"({"res":0,"cr":{"cash":"9)");
  EXPECT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Failed);
  EXPECT_EQ(requests("/traindb/MyDataList").size(), 1u + 4u);  // asked three times more, then given up
  EXPECT_EQ(state.data.tok, "T1");
  EXPECT_EQ(state.display.money, "250");
  EXPECT_EQ(state.data.platform_codes, (std::vector<int32_t>{30}));
}

TEST_F(LoadPlayerDataTest, AnUnreadableReplyIsAskedForAgainAndALaterGoodOneLoads) {
  // The brackets balance, so it is the depth of 100,000 arrays that makes this reply unreadable.
  const std::string nested = R"({"res":0,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  queue_game_reply(R"({"res":0,"cr":{"cash":"9)");
  queue_game_reply(nested);
  queue_game_reply(my_data("[]"));
  const int64_t start = clock.now_ms();
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  EXPECT_EQ(requests("/traindb/MyDataList").size(), 3u);
  EXPECT_EQ(clock.now_ms() - start, 2'000);  // a second's pause before each new try
  EXPECT_EQ(state.data.tok, "T1");
}

TEST_F(LoadPlayerDataTest, EveryKindOfFailedReplyIsAskedForThreeTimesMoreWithTheSamePausesThenGivenUp) {
  // Reads well as far as the cap, and past it only white space follows.
  const std::string too_large = my_data("[]") + std::string(64u << 20, ' ');
  const struct {
    const char* what;
    sim::Response reply;
  } cases[] = {
      {"cut short", sim::Response::json(R"({"res":0,"cr":{"cash":"9)")},
      {"cut short by the connection", cut_short(sim::Response::json(my_data("[]")))},
      {"nested too deep", sim::Response::json(R"({"res":0,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}")},
      {"empty", sim::Response::json("")},
      {"too large to take", sim::Response::json(too_large)},
      {"refused", sim::Response::json(R"({"res":3,"msg":"x"})")},
      {"refused, in pieces", in_pieces(R"({"res":3,"cr":{"cash":"9"},"trs":[],"sync":1})", 5)},
      {"a redirect cut short", cut_short(redirect_to("/traindb/MyDataListMoved", my_data("[]")))},
      {"nulls", sim::Response::json("null")},
  };
  for (const auto& c : cases) {
    server.recorder().clear();
    for (int i = 0; i < 4; ++i) queue_game_response(c.reply);
    const int64_t start = clock.now_ms();
    EXPECT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Failed) << c.what;
    EXPECT_EQ(requests("/traindb/MyDataList").size(), 4u) << c.what;
    EXPECT_EQ(clock.now_ms() - start, 3'000) << c.what;
  }
}

TEST_F(LoadPlayerDataTest, LevelBoxesKeepTheirTextWhenNoLevelFits) {
  // Marker texts that the load must leave alone, because exp 999 fits no level. The reply also
  // leaves out is_vip, and the icon is then hidden.
  state.display.level = "7";
  state.display.experience = "old";
  queue_game_reply(R"({"res":0,"cr":{"cash":"1","exp":"999","mr":{"pl":[]}},"trs":[],"sync":1})");
  ASSERT_EQ(load_player_data(game, kLevels, state), LoadOutcome::Loaded);
  EXPECT_EQ(state.display.level, "7");
  EXPECT_EQ(state.display.experience, "old");
  EXPECT_FALSE(state.display.vip_icon_visible);
}

}  // namespace
}  // namespace railmate
