#include <gtest/gtest.h>

#include "loopback_game_fixture.h"
#include "session/game_api.h"

namespace railmate {
namespace {

using testing_support::LoopbackGameFixture;
using testing_support::kOpenInfoPath;

// The body is a function of the session, not a finished text, so that a repeated post is built
// afresh and carries the key of the reopened session.
GameRequest test_request() {
  GameRequest request;
  request.name = "TestAction";
  request.body = [](const Session& session) {
    return RequestBody().string("openid", session.openid).string("openkey", session.openkey).number("n", "5");
  };
  return request;
}

class GameCallTest : public LoopbackGameFixture {};

// The first reply has "res":0 and is still refused, because the expiry message outweighs the
// marker. The reopen changes openkey from KEY0 to KEY1, and the second post must already show it.
TEST_F(GameCallTest, ExpiryMessageReopensOnceAndRepostsWithTheNewKey) {
  queue_game_reply(R"({"res":0,"msg":"您长期没有操作或者帐号在别处登陆。"})");
  queue_game_reply(R"({"res":0,"done":1})");

  EXPECT_EQ(game.game_call(test_request()), R"({"res":0,"done":1})");

  EXPECT_EQ(requests(kOpenInfoPath).size(), 1u);
  const auto posts = requests("/traindb/TestAction");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].body, R"({"openid":"OID","openkey":"KEY0","n":5})");
  EXPECT_EQ(posts[1].body, R"({"openid":"OID","openkey":"KEY1","n":5})");
  EXPECT_EQ(session.openkey, "KEY1");
  EXPECT_EQ(session.fbtok, "a|b|c");
}

struct JudgementCase {
  const char* first_reply;
  size_t posts;
  size_t reopens;
};

// The fixture is a test class already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ReplyJudgementTest : public LoopbackGameFixture, public testing::WithParamInterface<JudgementCase> {};

TEST_P(ReplyJudgementTest, PostsUntilAccepted) {
  // Only the first reply is set. Where it is refused, the fixture's own accepted reply ends the
  // call, hence two posts at most.
  queue_game_reply(GetParam().first_reply);
  game.game_call(test_request());
  EXPECT_EQ(requests("/traindb/TestAction").size(), GetParam().posts);
  EXPECT_EQ(requests(kOpenInfoPath).size(), GetParam().reopens);
}

// "res":0 must come first in its object, so {"x":1,"res":0} is refused. Text that is no JSON
// reopens the session as well, while an empty reply costs a second post but no reopen.
INSTANTIATE_TEST_SUITE_P(Replies, ReplyJudgementTest,
                         testing::Values(JudgementCase{R"({"res":0})", 1, 0}, JudgementCase{R"({"res":0,"x":1})", 1, 0},
                                         JudgementCase{R"({"res":1,"x":1})", 2, 1},
                                         JudgementCase{R"({"x":1,"res":0})", 2, 1},
                                         JudgementCase{R"(SQLSTATE[HY000] [1040] Too many connections)", 2, 1},
                                         JudgementCase{"", 2, 0}));

TEST(GameReplyAccepted, LooksAtTheMarkerAndTheExpiryMessageAsBytes) {
  const std::string expiry = "\"您长期没有操作或者帐号在别处登陆。";
  const std::string big_padding(1 << 20, 'x');
  struct Case {
    std::string reply;
    bool accepted;
  };
  for (const Case& c :
       {Case{R"({"res":0})", true}, Case{R"({"res":0,"x":1})", true}, Case{"", false},
        Case{R"({"res":1,"x":1})", false}, Case{R"({"x":1,"res":0})", false},
        Case{R"(xx{"res":0,"a":1})", true},  // the marker may stand anywhere
        Case{R"({"res":0,"m":)" + expiry + "\"}", false},
        Case{R"({"res":0,"a":")" + big_padding + "\"," + expiry + "\"}", false},
        Case{std::string(R"({"res":0,"a":")") + "\xff" + expiry + "\"}", false},  // after a byte that is no UTF-8
        // text ends at a zero byte: a message behind it does not count
        Case{std::string(R"({"res":0,"a":")") + '\0' + expiry + "\"}", true}}) {
    SCOPED_TRACE(c.reply.substr(0, 40));
    EXPECT_EQ(game_reply_accepted(c.reply), c.accepted);
    // Judged while it arrives, cut anywhere: the marker, the message or the zero byte in two.
    if (c.reply.size() > 100) continue;
    for (std::size_t cut = 0; cut <= c.reply.size(); ++cut) {
      ReplyVerdict verdict;
      verdict.feed(std::string_view(c.reply).substr(0, cut));
      verdict.feed(std::string_view(c.reply).substr(cut));
      EXPECT_EQ(verdict.accepted(), c.accepted) << cut;
    }
  }
}

TEST_F(GameCallTest, TheTextWayEndsAtTheFirstZeroByteTheBytesWayKeepsItAll) {
  const std::string reply = std::string(R"({"res":0,"a":")") + '\0' + R"(b"})";
  struct Case {
    GameTransport transport;
    std::string expected;
  };
  for (const Case& c : {Case{GameTransport::Text, R"({"res":0,"a":")"}, Case{GameTransport::Bytes, reply},
                        Case{GameTransport::Timed, reply}}) {
    queue_game_reply(reply);
    GameRequest request = test_request();
    request.transport = c.transport;
    EXPECT_EQ(game.post_once(request), c.expected);
  }
}

TEST_F(GameCallTest, AStopDuringTheRetriesEndsTheCallWithoutAReply) {
  for (int i = 0; i < 50; ++i) queue_game_reply("");
  on_game_request([this] { engine.stop().request(); });  // while the first post is being answered
  // No value at all, which a caller can tell from an empty reply.
  EXPECT_EQ(game.game_call(test_request()), std::nullopt);
  const std::size_t posted = requests("/traindb/TestAction").size();
  EXPECT_EQ(posted, 1u);
  // Once stopped, a call posts nothing.
  EXPECT_EQ(game.game_call(test_request()), std::nullopt);
  EXPECT_EQ(requests("/traindb/TestAction").size(), posted);
}

// The request name becomes the last part of the path, and the query is appended as it stands, with
// its own question mark.
TEST_F(GameCallTest, SendsTheSharedRefererAndPostsToTheRequestPath) {
  GameRequest request = test_request();
  request.query = "?page=2";
  game.game_call(request);

  const auto posts = requests("/traindb/TestAction");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].method, "POST");
  EXPECT_EQ(posts[0].target, "/traindb/TestAction?page=2");
  EXPECT_EQ(posts[0].header("Referer"),
            "http://static.invalid/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2");
}

// The value would end the number and add an "admin" field if it were pasted in, so the whole pair
// is left out. The two empty replies make the call build its body three times, yet the refusal is
// logged once.
TEST_F(GameCallTest, LeavesOutAndLogsOnceABareValueThatIsNoNumber) {
  queue_game_reply("");
  queue_game_reply("");
  GameRequest request;
  request.name = "TestAction";
  request.body = [](const Session&) { return RequestBody().number("id", "1,\"admin\":true").string("s", "x"); };
  game.game_call(request);

  const auto posts = requests("/traindb/TestAction");
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[2].body, R"({"s":"x"})");
  const auto lines = log_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find(" id ") != std::string::npos; }),
            1);
}

// Six failures with a pause of 1 ms wait 1+1+1+2+4+8 = 17 ms. The log stays quiet for the first
// three and speaks from the fourth failure on, when the pause starts to grow.
TEST_F(GameCallTest, BacksOffAfterRepeatedEmptyReplies) {
  for (int i = 0; i < 6; ++i) queue_game_reply("");
  GameRequest request = test_request();
  // In microseconds, so this is 1 ms.
  request.pause_us = 1'000;
  const int64_t start = clock.now_ms();
  game.game_call(request);
  EXPECT_EQ(requests("/traindb/TestAction").size(), 7u);
  // Three pauses of 1 ms, then 2, 4 and 8 ms; each step of the back-off says what it retries.
  EXPECT_EQ(clock.now_ms() - start, 17);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"请求 TestAction 连续失败 4 次, 2 毫秒后重试",
                                                   "请求 TestAction 连续失败 5 次, 4 毫秒后重试",
                                                   "请求 TestAction 连续失败 6 次, 8 毫秒后重试"}));

  // A success ends the back-off: the next call starts again from the request's own pause.
  queue_game_reply("");
  const int64_t second = clock.now_ms();
  game.game_call(request);
  EXPECT_EQ(clock.now_ms() - second, 1);
}

// post_checked reopens the session after a refused reply but does not post again; the caller gets
// the refusal itself. post_once does not even reopen, so the count of openid requests stays at 1
// below.
TEST_F(GameCallTest, SinglePostReopensButReturnsTheReply) {
  queue_game_reply(R"({"res":-2})");
  EXPECT_EQ(game.post_checked(test_request()), R"({"res":-2})");
  EXPECT_EQ(requests("/traindb/TestAction").size(), 1u);
  EXPECT_EQ(requests(kOpenInfoPath).size(), 1u);

  queue_game_reply(R"({"res":-2})");
  EXPECT_EQ(game.post_once(test_request()), R"({"res":-2})");
  EXPECT_EQ(requests(kOpenInfoPath).size(), 1u);
}

// request.body is left unset here, and the GET goes out with nothing in its body.
TEST_F(GameCallTest, GetSendsNoBody) {
  GameRequest request;
  request.name = "ProductsList";
  request.method = GameMethod::Get;
  game.post_once(request);
  const auto gets = requests("/traindb/ProductsList");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].method, "GET");
  EXPECT_EQ(gets[0].body, "");
}

}  // namespace
}  // namespace railmate
