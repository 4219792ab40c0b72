/*
 * Runs the whole simulator in process, its main and alumni servers on free ports, and talks to it
 * over HTTP as a client would. Faults are added either through simulator.faults() or as JSON
 * posted to /__sim/fault; both feed the same rules, which matching requests then use up. The
 * remaining tests check the maker pages and the config section, and the last one follows a login
 * across both servers, building later requests from values found in earlier replies.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "qq/qq_crypto.h"
#include "raw_http_client.h"
#include "simulator.h"

using namespace std::chrono_literals;

namespace {

using simtest::RawReply;

// GoogleTest builds a new fixture for each test, so every test starts with its own simulator and
// no fault rule carries over from another.
class Assembly : public ::testing::Test {
 protected:
  // Opens a connection of its own for each call, so one that a fault closed or left hanging cannot
  // disturb the next request. The limit is passed on because a silent fault would otherwise cost
  // the full 5 seconds.
  RawReply main_get(const std::string& target, std::chrono::milliseconds limit = 5000ms) {
    simtest::RawClient client(simulator.main_server().port());
    return client.exchange(simtest::get_request(target), limit);
  }
  // The request is put together by hand so that the method can vary. Content-Length is sent even
  // for an empty body, as with GET and DELETE here.
  RawReply control(const std::string& method, const std::string& body) {
    return simtest::fetch(simulator.main_server().port(),
                          method + " /__sim/fault HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body);
  }

  sim::Simulator simulator{sim::options_on_free_ports()};
};

TEST_F(Assembly, EachTransportFaultHitsTheWireOnceThenTheNormalReplyReturns) {
  struct Case {
    sim::FaultKind kind;
    RawReply::Outcome outcome;
    int status;
  };
  const Case cases[] = {
      {sim::FaultKind::CloseWithoutReply, RawReply::Outcome::Closed, 0},
      {sim::FaultKind::NeverAnswer, RawReply::Outcome::Silent, 0},
      {sim::FaultKind::Http500, RawReply::Outcome::Answered, 500},
      {sim::FaultKind::Delay, RawReply::Outcome::Answered, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The rule may fire once, so the order below matters: the first request for the version page
    // uses it up and the second must get the normal page. The 300 ms is given for every kind but
    // checked only for Delay.
    simulator.faults().add({.path_contains = "/maker/version", .kind = c.kind, .times = 1, .delay_ms = 300});
    EXPECT_EQ(main_get("/maker/site").status, 200);  // another path is not hit

    auto started = std::chrono::steady_clock::now();
    // The limit lies between two needs: above the 300 ms delay, so that the delayed reply still
    // arrives, and short enough that the silent case does not hold up the test.
    auto hit = main_get("/maker/version", 600ms);
    EXPECT_EQ(hit.outcome, c.outcome);
    EXPECT_EQ(hit.status, c.status);
    if (c.kind == sim::FaultKind::Delay) {
      EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
      EXPECT_EQ(hit.body, "2");
    }
    EXPECT_EQ(main_get("/maker/version").body, "2");
  }
}

TEST_F(Assembly, GameFaultsReachTheGameSiteOnEitherPort) {
  // Two firings for two ports: each request below uses one, which works only if both servers draw
  // on the same rules. The take() at the end then finds nothing left.
  simulator.faults().add({.path_contains = "/traindb/MyDataList", .kind = sim::FaultKind::Expired, .times = 2});
  for (auto port : {simulator.main_server().port(), simulator.alumni_server().port()}) {
    auto reply = simtest::fetch(port, simtest::post_request("/traindb/MyDataList", "{}"));
    // The quote in front of the message requires it to stand at the start of a JSON string.
    EXPECT_NE(reply.body.find("\"您长期没有操作或者帐号在别处登陆。"), std::string::npos) << reply.body;
  }
  EXPECT_FALSE(simulator.faults().take("/traindb/MyDataList"));
}

TEST_F(Assembly, ControlPathAddsAndClearsFaults) {
  // With times at -1 the rule does not run out: two requests in a row get 500, and only the DELETE
  // brings the normal page back.
  auto added = control("POST", R"({"path":"/maker/version","kind":"500","times":-1})");
  EXPECT_EQ(added.status, 200);
  EXPECT_EQ(main_get("/maker/version").status, 500);
  EXPECT_EQ(main_get("/maker/version").status, 500);
  EXPECT_EQ(control("DELETE", "").status, 200);
  EXPECT_EQ(main_get("/maker/version").status, 200);

  struct Case {
    const char* body;
    int status;
  };
  // One body for each way to be wrong: not JSON, not an object, an unknown kind, times of zero or
  // with a fraction, a probability above 1, and a path that is no string.
  const Case refused[] = {
      {"not json", 400},
      {R"(["/x","500"])", 400},
      {R"({"path":"/x","kind":"explode"})", 400},
      {R"({"path":"/x","kind":"500","times":0})", 400},
      {R"({"path":"/x","kind":"500","times":1.5})", 400},
      {R"({"path":"/x","kind":"500","probability":2})", 400},
      {R"({"path":7,"kind":"500"})", 400},
  };
  for (const auto& c : refused) EXPECT_EQ(control("POST", c.body).status, c.status) << c.body;
  EXPECT_EQ(control("GET", "").status, 405);
  // A refused body must leave no rule behind; most of those above name "/x", so a rule added in
  // spite of the 400 would be found here.
  EXPECT_FALSE(simulator.faults().take("/x"));

  // The kind carries its own argument, so "delay=50" becomes Delay with delay_ms 50. A probability
  // of 1 makes the take() below certain to get the rule.
  EXPECT_EQ(control("POST", R"({"path":"/maker/site","kind":"delay=50","probability":1})").status, 200);
  auto rule = simulator.faults().take("/maker/site");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->kind, sim::FaultKind::Delay);
  EXPECT_EQ(rule->delay_ms, 50);
}

TEST(Simulator, MakerPagesAnnounceTheConfiguredVersion) {
  struct Case {
    std::string latest, expected;
  };
  // The version page does not simply repeat the setting: 5.5 is announced as "2", while 6.0 is
  // given as it is. The download page names the configured version in both cases.
  for (const Case& c : {Case{"5.5", "2"}, Case{"6.0", "6.0"}}) {
    auto options = sim::options_on_free_ports();
    options.qq.latest_version = c.latest;
    sim::Simulator simulator(options);
    auto port = simulator.main_server().port();
    EXPECT_EQ(simtest::fetch(port, simtest::get_request("/maker/version")).body, c.expected);
    EXPECT_NE(simtest::fetch(port, simtest::get_request("/maker/download")).body.find(c.latest), std::string::npos);
    EXPECT_NE(simtest::fetch(port, simtest::get_request("/maker/site?l")).body.find(sim::kMakerSiteMark),
              std::string::npos);
  }
}

TEST(Simulator, ConfigSectionPointsEveryKeyAtItsPort) {
  sim::Simulator simulator(sim::options_on_free_ports());
  auto section = simulator.config_section();
  const std::string main = simulator.main_url(), alumni = simulator.alumni_url();
  // If the two addresses were equal, the checks below could not tell which port a key points at.
  ASSERT_NE(main, alumni);
  // The line ends on both sides make each search match a whole line, so neither a longer key
  // ending in the same name nor an address with a path after it can pass.
  for (const char* key : {"qq_login", "qq_captcha", "qq_quick_login", "qq_cookie_domain", "qzone_front",
                          "qzone_login_check", "qzone_user_space", "qzone_login_success", "qzone_app_support",
                          "friends_passport", "game_qzone", "game_static"})
    EXPECT_NE(section.find(std::string("\n") + key + "=" + main + "\n"), std::string::npos) << key;
  EXPECT_NE(section.find("\ngame_alumni=" + alumni + "\n"), std::string::npos);
  for (const char* page : {"version", "download", "site"})
    EXPECT_NE(section.find(std::string("\nmaker_") + page + "=" + main + "/maker/" + page + "\n"), std::string::npos);
  EXPECT_NE(section.find("\nsignal_salt=Rm7kQ2vX9pL\n"), std::string::npos);
  EXPECT_NE(section.find("\nsignal_marker=k8Lm3Np0Q\n"), std::string::npos);
  // rfind from position 0 can match only at the start, so this asks that the section open with its
  // heading. That also gives the first key the line end the searches above look for.
  EXPECT_EQ(section.rfind("[railmate]\n", 0), 0u);
}

// Login on the main port, credentials from application support, then the alumni game site.
TEST(Simulator, LoginCarriesThroughToTheAlumniGameSite) {
  sim::Simulator simulator(sim::options_on_free_ports());
  auto main_port = simulator.main_server().port(), alumni_port = simulator.alumni_server().port();
  // Issued first because the same code is used twice in the login: mixed into the digest sent as
  // p, and sent in the clear as verifycode.
  std::string code = simulator.qq_accounts().issue_server_code("10001");
  auto login =
      simtest::fetch(main_port, simtest::get_request("/login?u=10001&p=" + sim::login_digest("railmate", code) +
                                                     "&verifycode=" + code +
                                                     "&aid=15000101&u1=http%3A%2F%2F127.0.0.1%2Fqzone%2Fv5%2F"
                                                     "loginsucc.html%3Fpara%3Dizone&ptredirect=1&h=1&from_ui=1"
                                                     "&dumy=&fp=loginerroralert&action=4-4-25516"));
  simtest::CookieJar jar;
  jar.take(login);
  ASSERT_TRUE(jar.get("skey")) << login.body;

  // The skey cookie is used twice: g_tk is computed from it for the query, and the jar sends it
  // back in the Cookie line with whatever else the login set.
  auto info = simtest::fetch(
      main_port, simtest::get_request("/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=10001&s=0.9189160228334099&g_tk=" +
                                          sim::g_tk_of(*jar.get("skey")) + "&appid=16641",
                                      jar.header_line()));
  std::smatch found;
  ASSERT_TRUE(std::regex_search(info.body, found, std::regex(R"re("openid":"(\w+)","openkey":"(\w+)")re")))
      << info.body;
  // Copied out now, because the next regex_search overwrites the matches.
  std::string openid = found[1], openkey = found[2];

  auto start = simtest::fetch(alumni_port, simtest::get_request("/?openid=" + openid + "&openkey=" + openkey));
  ASSERT_TRUE(std::regex_search(start.body, found, std::regex(R"re(access_token=([^&"]+))re"))) << start.body;
  // The token is cut from an address, where "|" is written %7C; the JSON body below needs the
  // plain character.
  std::string fbtok = std::regex_replace(found[1].str(), std::regex("%7C"), "|");
  simtest::fetch(alumni_port, simtest::get_request("/?act=banner", "Referer: http://127.0.0.1/?openid=" + openid +
                                                                       "&openkey=" + openkey + "\r\n"));

  // The game's loader lives on the main port, whichever site the game runs on.
  const std::string body =
      R"({"openid":")" + openid + R"(","openkey":")" + openkey + R"(","fbtok":")" + fbtok + R"("})";
  // Only the Referer's base differs between the requests built here, so a different result can
  // come from nothing else in them. As the extra lines name a Referer, client_lines adds none of
  // its own.
  auto from = [&](const std::string& base) {
    return simtest::post_request(
        "/traindb/MyDataList", body,
        "Referer: " + base + "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2\r\n");
  };
  simulator.refusals().provoked_on_purpose();  // the two Referers that are not the loader's
  // Even the alumni site's own address is refused as the loader's home, with res 8. The main
  // address then gets res 0 for the same body.
  for (const std::string& base : {simulator.alumni_url(), std::string("http://qzonestyle.gtimg.cn")})
    EXPECT_EQ(simtest::fetch(alumni_port, from(base)).body.rfind("{\"res\":8,", 0), 0u) << base;
  auto data = simtest::fetch(alumni_port, from(simulator.main_url()));
  EXPECT_EQ(data.body.rfind("{\"res\":0,", 0), 0u) << data.body.substr(0, 200);
  EXPECT_EQ(simtest::fetch(alumni_port, simtest::get_request("/check?uin=10001&appid=15000101")).status, 404);
  // Two refused requests and one accepted: a refusal by the game site is recorded like any other
  // request.
  EXPECT_EQ(simulator.alumni_server().recorder().with_path("/traindb/MyDataList").size(), 3u);
}

}  // namespace
