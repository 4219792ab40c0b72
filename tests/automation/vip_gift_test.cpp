// The VIP gift box against scripted game replies: the body, and which gift members are logged.
#include <gtest/gtest.h>

#include "automation/vip_gift.h"
#include "loopback_game_fixture.h"

namespace railmate {
namespace {

class VipGiftTest : public testing_support::LoopbackGameFixture {
 protected:
  // A fixed token lets the test compare the whole request body as text.
  VipGiftTest() { account.player().data.tok = "T"; }
};

TEST_F(VipGiftTest, EachGiftAboveZeroIsLoggedAsTheGameWroteIt) {
  struct Case {
    const char* what;
    const char* reply;
    std::vector<std::string> lines;
  };
  // The expected lines run experience, cash, lc, wc whatever order the reply has them in, as the
  // second row shows by listing them backwards.
  const Case cases[] = {
      {"experience only", R"({"res":0,"gifts":{"exp":50,"cash":0}})", {"领取特权:获得经验+50EXP"}},
      {"all four",
       R"({"res":0,"gifts":{"wc":1,"lc":2,"cash":1000,"exp":50}})",
       {"领取特权:获得经验+50EXP", "领取特权:获得金币+1000", "领取特权:未知东西 +2", "领取特权:x1 极速燃油"}},
      {"missing, null, negative or a string", R"({"res":0,"gifts":{"exp":null,"cash":-5,"wc":"3"}})", {}},
      {"no gifts", R"({"res":0})", {}},
      {"res the string \"0\"", R"({"res":"0","gifts":{"exp":50}})", {}},
      {"refused", R"({"res":4,"gifts":{"exp":50}})", {}},
      {"not JSON", "<html>", {}},
  };
  for (const Case& c : cases) {
    // Requests are cleared for each row, so the count of one below belongs to this claim alone.
    server.recorder().clear();
    // The log keeps growing across rows, so only lines past this mark are compared.
    const std::size_t lines_before = log_lines().size();
    queue_game_reply(c.reply);
    claim_vip_gift(game, account.player().data, account.events());
    const auto sent = requests("/traindb/GiftBoxSend");
    // The claim is sent once even when its reply turns out refused or unreadable; stopping here on
    // a failure also keeps sent[0] valid.
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].body, R"({"tok":"T","openkey":"KEY0","openid":"OID","vipgift":"qq","fbtok":"a|b|c"})") << c.what;
    const auto lines = log_lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(lines_before), lines.end()), c.lines)
        << c.what;
  }
}

}  // namespace
}  // namespace railmate
