// How long a game session and its tok last, and what the client may send back of the times it
// was handed: as long as the game allows, and no longer.
#include <gtest/gtest.h>

#include "game/request_body.h"
#include "game/game_sessions.h"
#include "game_fixture.h"

namespace simtest {
namespace {

constexpr const char* kExpiry = "\"res\":-1,";

class SessionRules : public GameFixture {
 protected:
  std::string pending_stops() { return post("getPendingStops", "{" + who({"fbtok", "tok", "openkey", "openid"}) + "}"); }

  // What the client's re-open does: new keys, the start page and the banner, no player data.
  void reopen() {
    open_start_page();
    announce();
  }

  // New keys and the start page with them, which hands out a new fbtok.
  void open_start_page() {
    auto issued = credentials_.issue("10001");
    openid_ = issued.openid;
    openkey_ = issued.openkey;
    std::string page = get("/?openid=" + openid_ + "&openkey=" + openkey_);
    fbtok_ = between(page, "access_token=", "&");
    for (auto at = fbtok_.find("%7C"); at != std::string::npos; at = fbtok_.find("%7C")) fbtok_.replace(at, 3, "|");
  }

  // The loading's resynchronisation: a player-data load whose tok the client does not take.
  void resync() {
    post("MyDataList", "{" + who({"openid", "openkey", "fbtok"}) + "}");
  }

  std::string keep_alive(int64_t las, int64_t lts) {
    return post("MyDataList", "{" + who({"fbtok", "tok"}) + ",\"las\":" + std::to_string(las) + "," +
                                  who({"openkey"}) + ",\"fbname\":\"\",\"lts\":" + std::to_string(lts) + "," +
                                  who({"openid"}) + "}");
  }
};

TEST_F(SessionRules, AReopenKeepsTok) {
  start();
  for (int i = 0; i < 3; ++i) {
    reopen();
    resync();
    EXPECT_NE(pending_stops().find("{\"res\":0,"), std::string::npos) << "re-open " << i;
  }
  EXPECT_TRUE(refusals_.take().empty());
}

TEST_F(SessionRules, ANeverDispatchedPlayersLasIsTheSyncTheClientSendsBack) {
  sim::WorldOptions options;
  options.never_dispatched = true;
  start(options);
  ASSERT_EQ(data_.at("las").as_int64(), 0);
  const int64_t sync = data_.at("sync").as_int64();
  EXPECT_EQ(parse(keep_alive(sync, sync)).at("res").as_int64(), 0);  // las 0 is read as sync
  EXPECT_EQ(parse(keep_alive(sync - 1000, sync)).at("res").as_int64(), 10);
  ASSERT_EQ(refusals_.take().size(), 1u);
}

TEST_F(SessionRules, ASessionEndsAfterTwentyIdleGameMinutesUnlessKeptAlive) {
  start();
  const int64_t sync = data_.at("sync").as_int64(), las = data_.at("las").as_int64();
  struct Step {
    int64_t idle;  // game seconds since the last request
    bool keep_alive;
    bool expired;
  } steps[] = {
      {600, true, false},    // the program's keep-alive every ten minutes
      {1190, false, false},  // just inside
      {sim::GameSessions::kIdleSeconds + 1, false, true},
  };
  for (const auto& step : steps) {
    server_->clock().advance(step.idle);
    const std::string reply = step.keep_alive ? keep_alive(las, sync) : pending_stops();
    EXPECT_EQ(reply.find(kExpiry) != std::string::npos, step.expired) << step.idle << ": " << reply;
  }
  auto recorded = refusals_.take();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].res, -1);
  EXPECT_EQ(recorded[0].reason, "the session was idle for 20 game minutes");
}

TEST_F(SessionRules, GameRequestsWaitForTheBanner) {
  start();
  open_start_page();
  EXPECT_NE(pending_stops().find(kExpiry), std::string::npos);
  EXPECT_EQ(refusals_.take().size(), 1u);
  announce();
  EXPECT_NE(pending_stops().find("{\"res\":0,"), std::string::npos);

  // A banner for keys no start page was asked with is refused and recorded.
  openkey_ = "0000";
  EXPECT_EQ(announce().find("my_fbuid"), std::string::npos);
  EXPECT_EQ(refusals_.take().size(), 1u);
}

TEST_F(SessionRules, TheGiftBoxIsForYearlyVipsOnly) {
  struct Case {
    sim::VipKind vip;
    int64_t res;
  } cases[] = {{sim::VipKind::Yearly, 0}, {sim::VipKind::Monthly, 3}, {sim::VipKind::None, 3}};
  for (const auto& c : cases) {
    sim::WorldOptions options;
    options.vip = c.vip;
    start(options);
    EXPECT_EQ(data_.at("cr").at("is_year_vip").as_bool(), c.vip == sim::VipKind::Yearly);
    auto ask = [&] {
      return parse(post("GiftBoxSend", "{" + who({"tok", "openkey", "openid"}) + ",\"vipgift\":\"qq\"," +
                                           who({"fbtok"}) + "}"));
    };
    EXPECT_EQ(ask().at("res").as_int64(), c.res) << static_cast<int>(c.vip);
    EXPECT_EQ(refusals_.take().size(), c.res == 0 ? 0u : 1u);
    if (c.res != 0) continue;
    // Asked again the same day (a new session start): no gift, and no fault of the client.
    auto again = ask();
    EXPECT_EQ(again.at("res").as_int64(), sim::res::already_done);
    EXPECT_FALSE(again.as_object().contains("gifts"));
    EXPECT_TRUE(refusals_.take().empty());
  }
}

TEST_F(SessionRules, ListsAskForTheFixedPageAndRange) {
  start();
  struct Case {
    const char* what;
    std::string request, body;
    int64_t res;
  } cases[] = {
      {"friends from 0, 1000 of them", "FriendsHaveInstalledList",
       "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":1000}", 0},
      {"another offset", "FriendsHaveInstalledList",
       "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":5,\"count\":1000}", 1},
      {"another count", "FriendsHaveInstalledList",
       "{" + who({"fbtok", "openkey", "openid"}) + ",\"offset\":0,\"count\":10}", 1},
      {"page 1", "getTrainsData", "{" + who({"openkey", "tok", "openid", "fbtok"}) + ",\"page\":1}", 0},
      {"page 2", "getTrainsData", "{" + who({"openkey", "tok", "openid", "fbtok"}) + ",\"page\":2}", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(post(c.request, c.body)).at("res").as_int64(), c.res) << c.what;
    EXPECT_EQ(refusals_.take().size(), c.res == 0 ? 0u : 1u) << c.what;
  }
}

}  // namespace
}  // namespace simtest
