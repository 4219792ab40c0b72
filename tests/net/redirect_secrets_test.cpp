// A redirect to another server (scheme, host or port) gets none of the first server's secrets:
// not the caller's lines (a Referer naming the login URL with its digest, cookies given in), not a
// POST body, not the server credentials. A 307/308 POST, which could only be repeated with its
// body, is not followed there: its reply is the answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http_server.h"
#include "net/http_client.h"
#include "wire_lines.h"

namespace railmate {
namespace {

using namespace wire;

constexpr const char* kSecrets[] = {"DIGEST9", "CODE7", "OID5", "KEY3", "TOK1", "SKEY8", "bob"};
const std::string kSecretReferer = "Referer: http://127.0.0.1/login?u=1&p=DIGEST9&verifycode=CODE7\r\n";

struct RedirectCase {
  const char* name;
  Way way;
  const char* method;
  int status;
  const char* cookies_in;  // timed way only
  bool followed;           // the other server is asked at all
};

const RedirectCase kCases[] = {
    {"GetFound", Way::Simple, "GET", 302, "", true},
    {"GetTemporary", Way::Simple, "GET", 307, "", true},
    {"PostFound", Way::Simple, "POST", 302, "", true},
    {"TimedGetWithCookiesIn", Way::Timed, "GET", 301, "skey=SKEY8", true},
    {"TimedPostSeeOther", Way::Timed, "POST", 303, "skey=SKEY8", true},
    {"PostTemporaryIsNotRepeatedThere", Way::Simple, "POST", 307, "", false},
    {"TimedPostPermanentIsNotRepeatedThere", Way::Timed, "POST", 308, "", false},
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectSecrets : public ::testing::TestWithParam<RedirectCase> {
 protected:
  sim::HttpServer other_{[](const sim::Request&) { return sim::Response::text("other page"); }, 0, "127.0.0.2"};
  sim::HttpServer first_{[this](const sim::Request& request) {
    sim::Response response = sim::Response::text("moved");
    if (request.path() == "/set") {
      response = sim::Response::text("ok");
      response.headers.emplace_back("Set-Cookie", "uin=o1; Path=/");
      return response;
    }
    response.status = std::stoi(request.query().substr(request.query().find("status=") + 7));
    response.headers.emplace_back("Location", other_.base_url() + "/landing");
    return response;
  }};
  HttpClient client_;
};

TEST_P(RedirectSecrets, OtherServerSeesNothingOfTheFirst) {
  const RedirectCase& c = GetParam();
  ASSERT_EQ(client_.http_request({first_.base_url() + "/set", "", "", "", ""}), "ok");
  const std::string url = first_.base_url() + "/start?openid=OID5&openkey=KEY3&status=" + std::to_string(c.status);
  const HttpRequest request{url, c.method, kSecretReferer, "openkey=KEY3&fbtok=TOK1", ""};
  std::string body;
  if (c.way == Way::Simple) {
    body = client_.http_request(request);
  } else {
    TimedHttpOptions options;
    options.cookies_in = c.cookies_in;
    options.server_user = "bob";
    options.server_password = "pw";
    body = client_.http_request_timed(request, options).body;
  }

  EXPECT_EQ(body, c.followed ? "other page" : "moved");
  const std::vector<sim::Request> seen = other_.recorder().all();
  ASSERT_EQ(seen.size(), c.followed ? 1u : 0u);
  if (!c.followed) return;
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/landing");
  EXPECT_EQ(seen[0].header_lines(),
            "Host: 127.0.0.2:" + std::to_string(other_.port()) + "\r\n" + kAgentLine + kAcceptLine + kLanguageLine);
  EXPECT_EQ(seen[0].body, "");
  const std::string everything = seen[0].target + seen[0].header_lines() + seen[0].body;
  for (const char* secret : kSecrets) EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectSecrets, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first server's own hops keep the caller's lines; once away, a hop back is a stranger's
// pointer too.
TEST(RedirectSecretsChain, LeavingOnceIsEnough) {
  std::string first_url;
  sim::HttpServer other(
      [&first_url](const sim::Request&) {
        sim::Response back = sim::Response::text("bounce");
        back.status = 302;
        back.headers.emplace_back("Location", first_url + "/final");
        return back;
      },
      0, "127.0.0.2");
  sim::HttpServer first([&other](const sim::Request& request) {
    if (request.path() == "/final") return sim::Response::text("final page");
    sim::Response moved = sim::Response::text("moved");
    moved.status = 302;
    moved.headers.emplace_back("Location", request.path() == "/start" ? "/hop" : other.base_url() + "/away");
    return moved;
  });
  first_url = first.base_url();
  HttpClient client;
  EXPECT_EQ(client.http_request({first.base_url() + "/start", "GET", kSecretReferer, "", ""}), "final page");
  const std::vector<sim::Request> seen = first.recorder().all();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].target, "/hop");
  EXPECT_EQ(seen[1].header("Referer"), "http://127.0.0.1/login?u=1&p=DIGEST9&verifycode=CODE7");
  EXPECT_EQ(seen[2].target, "/final");
  EXPECT_EQ(seen[2].header("Referer"), std::nullopt);
}

}  // namespace
}  // namespace railmate
