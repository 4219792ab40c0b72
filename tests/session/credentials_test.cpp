/*
 * Drives the opening and reopening of a game session against a loopback server and checks the
 * requests, the session fields and the log. Opening first asks for openid and openkey until both
 * have come, then fetches the start page with them, then the banner page. Replies queued by a test
 * are used up first; after them the fixture answers with a complete one. Times are read from the
 * fixture's clock, so the pauses can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "loopback_game_fixture.h"
#include "session/credentials.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;
using testing_support::kOpenInfoPath;

class CredentialsTest : public LoopbackGameFixture {};

TEST_F(CredentialsTest, OpensWithTheExactRequestsAndLogLines) {
  game.open_credentials();

  const auto open_info = requests(kOpenInfoPath);
  ASSERT_EQ(open_info.size(), 1u);
  EXPECT_EQ(open_info[0].query(), "uin=10001&s=0.9189160228334099&g_tk=12345&appid=16641");
  EXPECT_EQ(session.openid, "OID");
  EXPECT_EQ(session.openkey, "KEY1");
  EXPECT_EQ(session.fbuid, "77");

  // The start page has to come first: its full URL, openid and openkey included, is the Referer of
  // the banner request.
  const auto pages = requests("/");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].target, "/?openid=OID&openkey=KEY1");
  EXPECT_EQ(pages[1].target, "/?act=banner");
  EXPECT_EQ(pages[1].header("Referer"), server.base_url() + "/?openid=OID&openkey=KEY1");

  EXPECT_EQ(log_lines(), (std::vector<std::string>{"获取KEY中...", "登录游戏...", "初始化数据..."}));
}

TEST_F(CredentialsTest, AsksAgainUntilBothOpenidAndOpenkeyCome) {
  // An openid without an openkey counts as a failure just like an empty reply. The four here and
  // the empty one below make five failures, so the sixth request is the one that succeeds.
  for (int i = 0; i < 4; ++i) queue_open_info_reply(R"({"ret":0,"openid":"OID"})");
  queue_open_info_reply("");
  const int64_t start = clock.now_ms();
  game.open_credentials();
  EXPECT_EQ(requests(kOpenInfoPath).size(), 6u);
  EXPECT_EQ(session.openkey, "KEY1");
  EXPECT_EQ(clock.now_ms() - start, 1 + 1 + 1 + 2 + 4);  // 1 ms each, doubling from the fourth failure
}

TEST_F(CredentialsTest, AStopEndsTheOpenidLoop) {
  for (int i = 0; i < 50; ++i) queue_open_info_reply("");
  // A zero timer fires as soon as an event loop runs, and the first one to run is inside the
  // exchange.
  QTimer::singleShot(0, &engine, [this] { engine.stop().request(); });  // runs inside the first exchange
  EXPECT_FALSE(game.open_credentials());
  EXPECT_LE(requests(kOpenInfoPath).size(), 1u);  // the stop may abort it before it is sent
  EXPECT_TRUE(requests("/").empty());
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"获取KEY中..."}));
  // The stop stays in force, so a later reopen fails too and adds no request to the count.
  EXPECT_FALSE(game.reopen_session());
  EXPECT_LE(requests(kOpenInfoPath).size(), 1u);  // the stop may abort it before it is sent
}

// Both values are found by name, in either order, and end at the next "&". The token is also
// percent-decoded: "a%7Cb%7Cc" becomes "a|b|c". A page with neither gives two empty strings.
TEST_F(CredentialsTest, TakesFbuidAndTokenFromTheStartPage) {
  struct Case {
    const char* page;
    const char* fbuid;
    const char* fbtok;
  };
  for (const Case& c :
       {Case{"my_fbuid=77&access_token=a%7Cb%7Cc&", "77", "a|b|c"},
        Case{"access_token=x%7C%7Cy&my_fbuid=5&z", "5", "x||y"}, Case{"<html>login again</html>", "", ""}}) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(start_page_fbuid(c.page), c.fbuid);
    EXPECT_EQ(start_page_fbtok(c.page), c.fbtok);
  }
}

TEST_F(CredentialsTest, StartPageWithoutFbuidLeavesItEmptySilently) {
  set_start_page("<html>请重新登录</html>");
  game.open_credentials();
  EXPECT_EQ(session.fbuid, "");
  EXPECT_EQ(session.fbtok, "");
  EXPECT_TRUE(front_end.messages.empty());
}

TEST_F(CredentialsTest, ReopenIsSilentAndKeepsAccountAndServer) {
  game.reopen_session();
  EXPECT_TRUE(log_lines().empty());
  EXPECT_EQ(session.openkey, "KEY1");
  EXPECT_EQ(session.qq, "10001");
  EXPECT_EQ(session.g_tk, "12345");
  EXPECT_EQ(session.game_base_url, server.base_url());
}

TEST_F(CredentialsTest, ReopenBacksOffWhileTheServerGivesNothing) {
  for (int i = 0; i < 5; ++i) queue_open_info_reply("");
  const int64_t start = clock.now_ms();
  game.reopen_session();
  EXPECT_EQ(requests(kOpenInfoPath).size(), 6u);
  // The pauses after the five failures are 0, 0, 0, 1 and 2 ms.
  EXPECT_EQ(clock.now_ms() - start, 3);  // at once three times, then 1 and 2 ms
}

// Account and keys must be percent-encoded when they are put into a URL. Pasted in raw, the "&" in
// "1&appid=1" would end uin and start a second appid.
TEST_F(CredentialsTest, ValuesFromOutsideCannotAddQueryParameters) {
  session.qq = "1&appid=1";
  queue_open_info_reply(R"({"openid":"O&x=1","openkey":"K#"})");
  game.reopen_session();
  const auto open_info = requests(kOpenInfoPath);
  ASSERT_EQ(open_info.size(), 1u);
  EXPECT_EQ(open_info[0].query_param("uin"), "1&appid=1");
  EXPECT_EQ(open_info[0].query_param("appid"), "16641");
  const auto pages = requests("/");
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].query_param("openid"), "O&x=1");
  EXPECT_EQ(pages[0].query_param("openkey"), "K#");
  // nullopt means that the parameter is absent, which an empty value would not show.
  EXPECT_EQ(pages[0].query_param("x"), std::nullopt);
}

}  // namespace
}  // namespace railmate
