/*
 * Asks a running simulator over HTTP for application credentials and checks who receives an openid
 * and openkey. Each test opens logins directly on the simulator's accounts, derives g_tk from the
 * skey, sends the query through open_info and compares the JSON reply. It then looks at what the
 * simulator itself recorded, its refusals or its credential registry. gtest builds a new fixture,
 * and so a new simulator, for each test, so logins and refusals do not carry over.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "qq/qq_crypto.h"
#include "raw_http_client.h"
#include "simulator.h"

namespace {

struct OpenInfo {
  int status = 0;
  boost::json::object reply;
};

class AppSupport : public ::testing::Test {
 protected:
  // With empty cookies the Cookie header is left out entirely. A body that is not a JSON object
  // comes back as an empty object, so contains() is false on it and at() throws.
  OpenInfo open_info(const std::string& uin, const std::string& g_tk, const std::string& cookies,
                     const std::string& appid = "16641") {
    auto reply = simtest::fetch(simulator.main_server().port(),
                                simtest::get_request("/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=" + uin +
                                                         "&s=0.9189160228334099&g_tk=" + g_tk + "&appid=" + appid,
                                                     cookies.empty() ? "" : "Cookie: " + cookies + "\r\n"));
    boost::system::error_code error;
    auto parsed = boost::json::parse(reply.body, error);
    return {reply.status, !error && parsed.is_object() ? parsed.as_object() : boost::json::object{}};
  }

  sim::Simulator simulator{sim::options_on_free_ports()};
};

TEST_F(AppSupport, IssuesCredentialsOnlyForAProvenLogin) {
  std::string skey = simulator.qq_accounts().open_login("10001");
  std::string other_skey = simulator.qq_accounts().open_login("10002");
  std::string g_tk = sim::g_tk_of(skey);
  std::string login_cookies = "uin=o0000010001; skey=" + skey;

  struct Case {
    const char* name;
    std::string uin, g_tk, cookies, appid;
    int expected_ret;
    int status = 200;
  };
  // Rows with -3000 have a good login but a g_tk that does not match its skey; rows with -100 have
  // no skey that proves a login of the asked uin. The last two -100 rows send the g_tk that fits
  // their own skey, so only the login check can refuse them.
  const Case cases[] = {
      {"skey and g_tk of the account", "10001", g_tk, login_cookies, "16641", 0},
      {"g_tk off by one", "10001", std::to_string(std::stoll(g_tk) + 1), login_cookies, "16641", -3000},
      {"g_tk missing", "10001", "", login_cookies, "16641", -3000},
      {"no cookies", "10001", g_tk, "", "16641", -100},
      {"skey nobody was given", "10001", sim::g_tk_of("@forged123"), "skey=@forged123", "16641", -100},
      {"skey of another account", "10001", sim::g_tk_of(other_skey), "skey=" + other_skey, "16641", -100},
      {"another application: not the client's query", "10001", g_tk, login_cookies, "15000101", 0, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = open_info(c.uin, c.g_tk, c.cookies, c.appid);
    EXPECT_EQ(info.status, c.status);
    // The row answered with 400 stops here, so its expected_ret of 0 is never compared.
    if (c.status != 200) continue;
    EXPECT_EQ(info.reply.at("ret").as_int64(), c.expected_ret);
    EXPECT_EQ(info.reply.contains("openid"), c.expected_ret == 0);
    EXPECT_EQ(info.reply.contains("openkey"), c.expected_ret == 0);
  }
  // Seven rows less the one success leave six refusals; the 400 is counted among them.
  EXPECT_EQ(simulator.refusals().take().size(), std::size(cases) - 1);  // all but the account's own
}

TEST_F(AppSupport, EachRequestIssuesAFreshOpenkeyAndStalesTheLast) {
  std::string skey = simulator.qq_accounts().open_login("10001");
  auto cookies = "uin=o0000010001; skey=" + skey;
  auto first = open_info("10001", sim::g_tk_of(skey), cookies).reply;
  auto second = open_info("10001", sim::g_tk_of(skey), cookies).reply;

  std::string openid(first.at("openid").as_string());
  EXPECT_EQ(second.at("openid").as_string(), openid);
  EXPECT_NE(second.at("openkey").as_string(), first.at("openkey").as_string());
  auto& credentials = simulator.credentials();
  // Checked after both requests on purpose: the first openkey stops being valid when the second is
  // issued, while the openid stays the same.
  EXPECT_FALSE(credentials.valid(openid, std::string(first.at("openkey").as_string())));
  EXPECT_TRUE(credentials.valid(openid, std::string(second.at("openkey").as_string())));
  EXPECT_EQ(credentials.qq_of(openid), "10001");
}

}  // namespace
