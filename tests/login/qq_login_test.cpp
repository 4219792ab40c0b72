// The login protocol against the simulator's QQ side, and exact queries against a plain server.
#include "login/g_tk.h"
#include "login/qq_login.h"

#include "login_test_support.h"

#include "credentials.h"
#include "http_server.h"
#include "qq/qq_site.h"

#include "net/http_client.h"

#include <gtest/gtest.h>

namespace railmate {
namespace {

using testing_support::config_for;
using testing_support::QqSiteFixture;
using testing_support::RecordingFrontEnd;

// The simulator answers the check for 10001 with a code of its own: four characters starting with
// '!'. Having that code means there is nothing to read from a picture, so the recorder must show
// that /getimage was not even asked for.
TEST_F(QqSiteFixture, ServerCodeNeedsNoPicture) {
  const CodeCheck check = check_account(context, "10001");
  EXPECT_EQ(check.code.size(), 4u);
  EXPECT_EQ(check.code[0], '!');
  EXPECT_TRUE(check.picture.empty());
  EXPECT_TRUE(server.recorder().with_path("/getimage").empty());
}

// Account 10002 takes the other branch: no code comes back, and check_account itself fetches the
// picture, so the caller gets both outcomes from one call. The first four bytes compared are the
// PNG signature, which shows that binary data arrives unchanged.
TEST_F(QqSiteFixture, AccountThatMustReadAPictureGetsIt) {
  const CodeCheck check = check_account(context, "10002");
  EXPECT_EQ(check.code, "");
  EXPECT_EQ(check.picture.substr(0, 4), "\x89PNG");
  // The count is asserted before the next line indexes the list, since [0] on an empty result
  // would be undefined.
  ASSERT_EQ(server.recorder().with_path("/getimage").size(), 1u);
  EXPECT_EQ(server.recorder().with_path("/getimage")[0].target, "/getimage?aid=15000101&uin=10002");
}

// The g_tk in the result is compared with one computed here from the cookies the client holds
// after the login. The skey is checked for being non-empty first, because otherwise two results
// made from a missing cookie could agree and prove nothing.
TEST_F(QqSiteFixture, LoginGivesTheGtkOfTheSkeyCookie) {
  const CodeCheck check = check_account(context, "10001");
  const QqLoginResult result = qq_login(context, "10001", "railmate", check.code);
  ASSERT_EQ(result.status, QqLoginResult::Status::LoggedIn) << ::testing::PrintToString(front_end.messages);
  const std::string cookies = http.cookies_for(server.base_url() + "/");
  EXPECT_NE(skey_from(cookies), "");
  EXPECT_EQ(result.g_tk, g_tk_from(cookies));
  EXPECT_TRUE(front_end.messages.empty());
}

TEST_F(QqSiteFixture, TypedPictureCodeLogsIn) {
  const CodeCheck check = check_account(context, "10002");
  ASSERT_FALSE(check.picture.empty());
  // The code is taken from the simulator's own accounts, standing in for a person who reads the
  // picture. The check has to run first, as it is the exchange in which the picture and its code
  // are handed out.
  const std::optional<std::string> code = site.accounts().issued_code("10002");
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(qq_login(context, "10002", "railmate", *code).status, QqLoginResult::Status::LoggedIn)
      << ::testing::PrintToString(front_end.messages);
}

// The check code is the right one, so the password is the only thing the server can object to. Its
// text must reach the front end word for word, and an ordinary refusal must leave the program
// running: no end code is recorded.
TEST_F(QqSiteFixture, WrongPasswordShowsTheServersMessage) {
  const CodeCheck check = check_account(context, "10001");
  const QqLoginResult result = qq_login(context, "10001", "wrong", check.code);
  EXPECT_EQ(result.status, QqLoginResult::Status::Refused);
  EXPECT_EQ(front_end.messages, std::vector<std::string>{"您输入的帐号或密码不正确，请重新输入。"});
  EXPECT_TRUE(front_end.end_codes.empty());
}

// The same client asks twice, before and after a login, and only its cookies change in between. A
// number up to 1000 counts as nobody being logged in, which is why the first expectation is a
// bound and not an exact value.
TEST_F(QqSiteFixture, FastLoginCheckFindsNobodyThenTheLoggedInAccount) {
  EXPECT_LE(fast_login_check(context).qq, 1000);
  const CodeCheck check = check_account(context, "10001");
  const QqLoginResult login = qq_login(context, "10001", "railmate", check.code);
  ASSERT_EQ(login.status, QqLoginResult::Status::LoggedIn);

  const FastLoginCheck fast = fast_login_check(context);
  EXPECT_EQ(fast.qq, 10001);
  EXPECT_EQ(fast.g_tk, login.g_tk);
  // Both calls were recorded, so index 1 is the one made after the login. The infocenter page,
  // however, was requested once for two checks: it is visited only when an account was found.
  const auto checks = server.recorder().with_path("/check_login.php");
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[1].header("Referer"), server.base_url() + "/new.html");
  ASSERT_EQ(server.recorder().with_path("/10001/infocenter").size(), 1u);
  EXPECT_EQ(server.recorder().with_path("/10001/infocenter")[0].target, "/10001/infocenter?from=infocenter_toolbar");
}

TEST_F(QqSiteFixture, QuickLoginPageAddressIsAcceptedByTheServer) {
  HttpRequest request;
  request.url = quick_login_page_url(config);
  EXPECT_NE(http.http_request(request).find("快速登录"), std::string::npos);
  // The parameters are compared in decoded form. The value of param is itself an address with '?'
  // and '=' in it, and css begins with '#', which would start the fragment and never reach the
  // server if it were not percent-encoded.
  const sim::Request sent = server.recorder().with_path("/cgi-bin/qlogin").at(0);
  EXPECT_EQ(sent.query_param("param"), "u1=" + server.base_url() + "/qzone/v5/loginsucc.html?para=izone");
  EXPECT_EQ(sent.query_param("css"), "#1279263283687");
  EXPECT_EQ(sent.query_param("lang"), "2052");
}

// A scripted server: exact bytes of the queries, and replies the simulator never sends.
struct ScriptedServerFixture : ::testing::Test {
  // The replies are plain members that the handler reads on each request, so a test can change
  // them between two calls. They are declared before the server because members are built in order
  // and destroyed in reverse: the handler then never runs without them.
  std::string check_reply = "ptui_checkVC('0','!abc','\\x00');\r\n";
  std::string login_reply = "ptuiCB('0','0','','1','登录成功！');\r\n";
  std::string fast_check_reply;
  // Used for the login reply and for /check_login.php alike. With this skey fixed, the g_tk is
  // fixed too, and the tests can expect the literal 1358553458.
  sim::HeaderList login_headers{{"Set-Cookie", "skey=@AbCdEfGhI; Path=/"}};
  sim::HttpServer server{[this](const sim::Request& request) {
    if (request.path() == "/check") return sim::Response::text(check_reply);
    if (request.path() == "/getimage") return sim::Response::text("PICTURE", "image/png");
    if (request.path() == "/check_login.php") {
      sim::Response reply = sim::Response::text(fast_check_reply);
      reply.headers = login_headers;
      return reply;
    }
    // Any path not named above ends here, so the infocenter page requested during a fast login is
    // answered with the login reply as well.
    sim::Response reply = sim::Response::text(login_reply);
    reply.headers = login_headers;
    return reply;
  }};
  // Needs the port the server has taken, so it must stay below the server member.
  AppConfig config = config_for(server.base_url());
  HttpClient http;
  RecordingFrontEnd front_end;
  QqLoginContext context{http, config, front_end};
};

TEST_F(ScriptedServerFixture, ExactCheckAndLoginQueries) {
  const CodeCheck check = check_account(context, "10001");
  EXPECT_EQ(check.code, "!abc");
  const QqLoginResult result = qq_login(context, "10001", "railmate", check.code);
  EXPECT_EQ(result.status, QqLoginResult::Status::LoggedIn);
  EXPECT_EQ(result.g_tk, "1358553458");

  // Two requests in total also show that the four-character code "!abc" led to no picture request.
  // The targets are compared as whole strings, so a change in parameter order or in
  // percent-encoding fails here; only the port is filled in at run time.
  const auto requests = server.recorder().all();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/check?uin=10001&appid=15000101");
  EXPECT_EQ(requests[1].method, "GET");
  // digest of "railmate" with the code upper-cased, computed outside; the code goes out as typed
  EXPECT_EQ(requests[1].target,
            "/login?u=10001&p=3CBB4D60B4942104922B728B2D42540C&verifycode=!abc&aid=15000101"
            "&u1=http%3A%2F%2F127.0.0.1%3A" +
                std::to_string(server.port()) +
                "%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone"
                "&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert&action=4-4-25516");
}

// Three ways to have no usable code: an empty one, one of five characters, and a reply with no
// content at all. The second has the same leading '0' as the good reply "!abc", so the length
// alone decides. In each case the code is returned empty, not as the server sent it.
TEST_F(ScriptedServerFixture, CodeThatIsNotFourCharactersFetchesThePicture) {
  for (const char* reply : {"ptui_checkVC('1','','\\x00');\r\n", "ptui_checkVC('0','!abcd','\\x00');\r\n", ""}) {
    check_reply = reply;
    const CodeCheck check = check_account(context, "10001");
    EXPECT_EQ(check.code, "") << reply;
    EXPECT_EQ(check.picture, "PICTURE") << reply;
  }
}

// Sent unencoded, "a&b=" would split into verifycode=a and an extra parameter b. The whole text
// must come back as the one value, and b must not exist.
TEST_F(ScriptedServerFixture, CodeWithQueryCharactersCannotAddParameters) {
  qq_login(context, "10001", "railmate", "a&b=");
  const sim::Request sent = server.recorder().with_path("/login").at(0);
  EXPECT_EQ(sent.query_param("verifycode"), "a&b=");
  EXPECT_EQ(sent.query_param("b"), std::nullopt);
}

TEST_F(ScriptedServerFixture, SuccessWithoutSkeyEndsTheProgram) {
  // The reply body still reports success, but the only cookie is uin, so no g_tk can be made. That
  // ends the program with code 4 and a message, unlike a refusal, which records no end code.
  login_headers = {{"Set-Cookie", "uin=o0000010001; Path=/"}};
  const QqLoginResult result = qq_login(context, "10001", "railmate", "!abc");
  EXPECT_EQ(result.status, QqLoginResult::Status::ProgramEnded);
  EXPECT_EQ(front_end.messages, std::vector<std::string>{kMissingSkeyMessage});
  EXPECT_EQ(front_end.end_codes, std::vector<int>{4});
}

// The empty reply still comes with the skey cookie from login_headers, so the cookie alone must
// not count as a login. The user gets exactly one message, whose wording is left open here.
TEST_F(ScriptedServerFixture, RefusalWithoutMessageStillSaysWhy) {
  login_reply = "";
  EXPECT_EQ(qq_login(context, "10001", "railmate", "!abc").status, QqLoginResult::Status::Refused);
  ASSERT_EQ(front_end.messages.size(), 1u);
  EXPECT_FALSE(front_end.messages[0].empty());
}

// 3123456789 is above 2147483647, the largest signed 32-bit value; squeezed into 32 bits it would
// turn into -1171510507. The value 1000 is the edge of the logged-in rule: the number is read and
// returned, but g_tk stays empty because only numbers above 1000 count.
TEST_F(ScriptedServerFixture, FastLoginReadsQqNumbersBeyond31Bits) {
  struct Case {
    std::string reply;
    int64_t qq;
  };
  // The number is the last part of the url in the reply. Starting that url with this server's
  // address keeps the infocenter request that follows on the test server.
  const std::string space = server.base_url() + "/";
  for (const Case& c : {Case{"_Callback({\"code\":0,\"url\":\"" + space + "3123456789\"});", 3123456789},
                        Case{"_Callback({\"code\":0,\"url\":\"" + space + "10001\"});", 10001},
                        Case{"_Callback({\"code\":0,\"url\":\"" + space + "1000\"});", 1000},
                        Case{"_Callback({\"code\":-1,\"uin\":0,\"url\":\"\"});", 0}}) {
    fast_check_reply = c.reply;
    const FastLoginCheck check = fast_login_check(context);
    EXPECT_EQ(check.qq, c.qq) << c.reply;
    EXPECT_EQ(check.g_tk, c.qq > 1000 ? "1358553458" : "") << c.reply;
  }
  // The recorder has collected the requests of all the rounds by now. The long number must appear
  // in the path undamaged, and 1000 must have led to no visit.
  EXPECT_EQ(server.recorder().with_path("/3123456789/infocenter").size(), 1u);
  EXPECT_EQ(server.recorder().with_path("/1000/infocenter").size(), 0u);
}

}  // namespace
}  // namespace railmate
