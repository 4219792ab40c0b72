// Several demo accounts in one simulator: each logs in with its own password check, gets its own
// credentials and world, and nothing one account holds reaches another's data.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <set>

#include "command_line.h"
#include "qq/qq_crypto.h"
#include "raw_http_client.h"
#include "simulator.h"

namespace {

using simtest::CookieJar;

// What one logged-in account holds after the start page.
struct Holder {
  // Carries the cookies from one request to the next; the later login steps depend on those set by
  // the earlier ones.
  CookieJar jar;
  std::string openid, openkey, fbtok;
};

// Returns the text after the first `before` up to the next `after`, or an empty string when
// `before` does not occur. When `after` does not occur, the count passed to substr is huge and the
// rest of the text is returned.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
  auto start = text.find(before);
  if (start == std::string::npos) return {};
  start += before.size();
  return text.substr(start, text.find(after, start) - start);
}

// One simulator serves all the accounts a test logs in, so a leak between them would show. log_in
// walks an account through the HTTP steps and returns its Holder; my_data then loads the player
// data with whichever credentials it is given.
class DemoAccounts : public ::testing::Test {
 protected:
  // Goes through the real command line parser, so the tests see the accounts that the option
  // itself produces. Port 0 leaves the choice of port to the system, which is why requests ask the
  // server for it. Static, because the simulator member is initialized from it.
  static sim::SimulatorOptions options() {
    auto parsed = sim::parse_command_line({"--port", "0", "--alumni-port", "0", "--accounts", "3"});
    return *parsed;
  }

  // `extra` is raw header text and must end each header with \r\n, since the jar's Cookie line
  // follows directly. Cookies set by the reply go into the holder's jar for its next request.
  simtest::RawReply get(Holder& holder, const std::string& target, const std::string& extra = "") {
    auto reply = simtest::fetch(simulator.main_server().port(),
                                simtest::get_request(target, extra + holder.jar.header_line()));
    holder.jar.take(reply);
    return reply;
  }

  // The password login, application support and start page, as the program does them.
  Holder log_in(const std::string& qq) {
    Holder holder;
    // The code is the second quoted value of the reply: from ('0','ABCD','x') this takes ABCD. It
    // goes into the password digest and is also sent as verifycode, so /check has to come before
    // /login.
    std::string code = between(get(holder, "/check?uin=" + qq + "&appid=15000101").body, "','", "'");
    auto login = get(holder, "/login?u=" + qq + "&p=" + sim::login_digest("railmate", code) + "&verifycode=" + code +
                                 "&aid=15000101&u1=http%3A%2F%2F127.0.0.1%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone"
                                 "&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert&action=4-4-25516");
    EXPECT_NE(login.body.find("登录成功"), std::string::npos) << qq << ": " << login.body;
    // The skey cookie was put in the jar by the login reply, and g_tk is computed from it; without
    // a successful login there is no skey to dereference here.
    std::string info = get(holder, "/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=" + qq +
                                       "&s=0.9189160228334099&g_tk=" + sim::g_tk_of(*holder.jar.get("skey")) +
                                       "&appid=16641")
                           .body;
    holder.openid = between(info, "\"openid\":\"", "\"");
    holder.openkey = between(info, "\"openkey\":\"", "\"");
    std::string page = get(holder, "/?openid=" + holder.openid + "&openkey=" + holder.openkey).body;
    holder.fbtok = between(page, "access_token=", "&");
    // The page holds the token URL-encoded, while the JSON body needs plain bars. Each pass
    // decodes the first one left: A%7CB%7CC becomes A|B%7CC, then A|B|C.
    for (auto at = holder.fbtok.find("%7C"); at != std::string::npos; at = holder.fbtok.find("%7C"))
      holder.fbtok.replace(at, 3, "|");
    get(holder, "/?act=banner", "Referer: http://127.0.0.1/?openid=" + holder.openid + "&openkey=" + holder.openkey + "\r\n");
    return holder;
  }

  // Takes the three credentials separately so that a test can mix those of different accounts. No
  // cookies are sent; the body alone says who is asking.
  std::string my_data(const std::string& openid, const std::string& openkey, const std::string& fbtok) {
    const std::string body = "{\"openid\":\"" + openid + "\",\"openkey\":\"" + openkey + "\",\"fbtok\":\"" + fbtok + "\"}";
    return simtest::fetch(simulator.main_server().port(),
                          simtest::post_request("/traindb/MyDataList", body,
                                                "Referer: " + simulator.main_url() + kLoader + "\r\n"))
        .body;
  }

  static constexpr const char* kLoader = "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";

  sim::Simulator simulator{options()};
};

// Asking for 3 accounts gives four entries, because 10002 stays in the list beside them. The next
// test logs in the other three.
TEST_F(DemoAccounts, NumbersSkipThePictureCodeAccount) {
  std::vector<std::string> numbers;
  for (const auto& account : options().qq.accounts) numbers.push_back(account.qq + "/" + account.password);
  EXPECT_EQ(numbers, (std::vector<std::string>{"10001/railmate", "10002/railmate", "10003/railmate", "10004/railmate"}));
  EXPECT_THROW(sim::parse_command_line({"--accounts", "0"}), sim::BadOption);
}

TEST_F(DemoAccounts, EachAccountPlaysItsOwnWorldWithItsOwnCredentials) {
  const std::vector<std::string> numbers{"10001", "10003", "10004"};
  std::vector<Holder> holders;
  std::set<std::string> fbuids;
  for (const auto& qq : numbers) {
    SCOPED_TRACE(qq);
    holders.push_back(log_in(qq));
    // This reference holds only until the next push_back, which may move the vector's elements.
    // The references a and b below are taken once the vector has stopped growing.
    const Holder& holder = holders.back();
    auto data = boost::json::parse(my_data(holder.openid, holder.openkey, holder.fbtok));
    EXPECT_EQ(data.at("res").as_int64(), 0);
    // The part of the token before the first bar identifies the player, so three different values
    // in the set mean three players.
    fbuids.insert(holder.fbtok.substr(0, holder.fbtok.find('|')));
  }
  EXPECT_EQ(fbuids.size(), 3u);  // three players, not one world shared

  // Another account's token or key never opens this account's data.
  const Holder &a = holders[0], &b = holders[1];
  // First 10001's own openid and openkey with 10003's token, then 10003's openid and token with
  // 10001's openkey. One foreign part is enough for res -1.
  EXPECT_NE(my_data(a.openid, a.openkey, b.fbtok).find("\"res\":-1"), std::string::npos);
  EXPECT_NE(my_data(b.openid, a.openkey, b.fbtok).find("\"res\":-1"), std::string::npos);
  Holder foreign;
  foreign.jar = a.jar;  // 10001's login cookies asking for 10003's keys
  // The g_tk fits the skey in the jar, so the uin of the other account is the only thing wrong
  // with this query.
  std::string info = get(foreign, "/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=10003&s=0.9189160228334099&g_tk=" +
                                      sim::g_tk_of(*a.jar.get("skey")) + "&appid=16641")
                         .body;
  EXPECT_EQ(info.find("openkey"), std::string::npos) << info;
  // Two mixed data loads and one credential query. The exact count also shows that none of the
  // three logins was refused anything on its way.
  EXPECT_EQ(simulator.refusals().take().size(), 3u);
}

}  // namespace
