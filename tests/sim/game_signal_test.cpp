/*
 * Tests the signed requests, whose signature includes a sequence number, sec_, that moves on when
 * the server accepts one. The tests advance sec_ by hand after a success and reuse it after a
 * refusal, so a server that counted refusals would fail the next step. A reload then shows which
 * platform and sequence the server really kept.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace simtest {
namespace {

class GameSignal : public GameFixture {
 protected:
  void SetUp() override { start(); }

  // The signature covers the small object {"cargoID":86} and not the whole body, where the same
  // code is sent again as a member of its own.
  std::string gather(int code, int64_t sec) {
    std::string payload = "{\"cargoID\":" + std::to_string(code) + "}";
    return post("getCargoMap", "{\"fbtok\":\"" + fbtok_ + "\",\"openkey\":\"" + openkey_ + "\",\"signal\":\"" +
                                   sim::request_signal(payload, kSecrets.signal_salt, kSecrets.signal_marker, sec) +
                                   "\",\"openid\":\"" + openid_ + "\",\"cargoID\":" + std::to_string(code) +
                                   ",\"tok\":\"" + tok_ + "\"}");
  }
};

TEST_F(GameSignal, SignedPlatformUpdateIsAcceptedOnceAndItsReplayRefused) {
  const std::string pl = "[\"85|0\"]";
  EXPECT_EQ(platform_update(pl, sec_), "{\"res\":0}");

  std::string replay = platform_update(pl, sec_);
  EXPECT_NE(replay.find("\"res\":2,"), std::string::npos) << replay;

  int64_t signed_with = sec_;
  reload();
  EXPECT_EQ(boost::json::serialize(data_.at("cr").at("mr").at("pl")), pl);
  // One update was accepted and its replay refused, so the sequence has moved by exactly one.
  EXPECT_EQ(sec_, signed_with + 1);
  EXPECT_EQ(platform_update("[\"85|0\",\"3|0\"]", sec_), "{\"res\":0}");
}

TEST_F(GameSignal, RefusedRequestsLeaveTheSequenceWhereItWas) {
  std::string over = "[";
  // 41 entries, one more than fits.
  for (int i = 0; i < 41; ++i) over += std::string(i ? "," : "") + "\"1|0\"";  // station level 5 holds 40
  over += "]";
  struct Case {
    const char* what;
    std::string pl;
  } cases[] = {{"over capacity", over},
               {"unknown passenger", "[\"999|0\"]"},
               {"bad mark", "[\"85|7\"]"},
               {"no mark", "[\"85\"]"},
               {"a number", "[85]"}};
  for (const auto& c : cases) {
    std::string reply = platform_update(c.pl, sec_);
    EXPECT_TRUE(reply.starts_with("{\"res\":") && !reply.starts_with("{\"res\":0")) << c.what << ": " << reply;
  }

  // Passes with the sec_ that all five refused updates used.
  EXPECT_EQ(platform_update("[\"85|0\"]", sec_), "{\"res\":0}");
}

TEST_F(GameSignal, CardsCostPowerThatGrowsBack) {
  // Six points of power at the start; a parrot is a tier-3 card.
  for (const char* pl : {"[\"86|0\"]", "[\"86|0\",\"86|0\"]", "[\"86|0\",\"86|0\",\"86|0\"]"})
    ASSERT_EQ(platform_update(pl, sec_++), "{\"res\":0}");  // one newcomer per update
  // Two cards use up the six points at three each, so the third is refused. After 540 game seconds
  // enough has grown back for one more.
  std::string first = gather(86, sec_++);
  EXPECT_NE(first.find("{\"res\":0,"), std::string::npos) << first;
  EXPECT_TRUE(first.ends_with(",\"exp\":25}")) << first;
  EXPECT_NE(gather(86, sec_++).find("{\"res\":0,"), std::string::npos);

  // No increment here: the request is refused, and the retry below signs with the same sec_.
  std::string spent = gather(86, sec_);
  EXPECT_NE(spent.find("您的幸福指数不足"), std::string::npos) << spent;

  server_->clock().advance(3 * 180);
  EXPECT_NE(gather(86, sec_).find("{\"res\":0,"), std::string::npos);
  reload();
  EXPECT_EQ(boost::json::serialize(data_.at("cr").at("mr").at("pl")), "[\"86|1\",\"86|1\",\"86|1\"]");
}

}  // namespace
}  // namespace simtest
