// A POST answered by a redirect: followed the way a browser does it.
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

// "/moved/<status>" redirects to "/final" with that status, "/loop" to itself; "/final" is the page.
sim::Response redirecting(const sim::Request& request) {
  // The page ends a chain. Its text differs from the "moved" of the redirects, so a test can tell
  // from the body which reply it was given.
  if (request.path() == "/final") return sim::Response::text("final page");
  sim::Response moved = sim::Response::text("moved");
  if (request.path() == "/loop") {
    moved.status = 302;
    moved.headers.emplace_back("Location", "/loop");
  } else {
    // Skips the 7 characters of "/moved/", so "/moved/307" gives 307. std::stoi throws when no
    // number follows, so the handler must be asked only for the paths named above.
    moved.status = std::stoi(request.path().substr(7));
    moved.headers.emplace_back("Location", "/final");
  }
  return moved;
}

// Brings the two reply types of the client to one shape, so that the checks need not know which
// way was used.
struct Reply {
  std::string body;
  std::string header_block;
};

Reply post(HttpClient& client, Way way, const std::string& url, const std::string& extra_headers,
           const TimedHttpOptions& options = {}) {
  // The body is fixed at 7 bytes, the Content-Length that the repeated POST in the table expects.
  // The options below reach only the timed way.
  const HttpRequest request{url, "POST", extra_headers, "a=1&b=2", ""};
  if (way == Way::Simple) {
    const HttpReply reply = client.http_request_bytes(request);
    return {reply.body, reply.header_block};
  }
  const TimedHttpReply reply = client.http_request_timed(request, options);
  return {reply.body, reply.header_block};
}

// One row: how the POST is sent, the status that redirects it, and what the second request must
// look like. The first request is the same POST in each row, so it is checked in the test body.
struct RedirectCase {
  const char* name;
  Way way;
  int status;
  const char* extra_headers;
  const char* cookies_in;  // timed way only
  // Expected second request; in the lines after Host, "{START}" and "{FINAL}" are the two URLs.
  const char* method;
  std::string lines_after_host;
  const char* body;
};

// After 301, 302 and 303 the second request is a GET without body or content lines. Its default
// Referer names the new URL, while a Referer from the caller is kept as given. After 307 the lines
// are those of the first request, so the Referer still names the start.
const RedirectCase kRedirectCases[] = {
    {"Found", Way::Simple, 302, "", "", "GET",
     std::string(kAgentLine) + kAcceptLine + "Referer: {FINAL}\r\n" + kLanguageLine, ""},
    // The caller's own content header belongs to the body and goes with it.
    {"MovedWithCallersContentType", Way::Simple, 301, "Content-Type: application/json\r\nX-Tag: 7\r\n", "", "GET",
     std::string(kAgentLine) + "X-Tag: 7\r\n" + kAcceptLine + "Referer: {FINAL}\r\n" + kLanguageLine, ""},
    {"TimedSeeOtherWithRefererAndCookies", Way::Timed, 303, "Referer: http://static.example/Loading.swf\r\n", "a=1",
     "GET",
     std::string(kAgentLine) + "Referer: http://static.example/Loading.swf\r\n" + kAcceptLine + kLanguageLine +
         "Cookie: a=1\r\n",
     ""},
    // 307 asks for the same request again: the POST, its lines and its body.
    {"TimedTemporaryRedirectRepeatsThePost", Way::Timed, 307, "", "", "POST",
     std::string(kAgentLine) + kAcceptLine + "Referer: {START}\r\n" + kLanguageLine +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n",
     "a=1&b=2"},
};

std::string expand(std::string text, const std::string& start, const std::string& final_url) {
  // Both placeholders are 7 characters long, and neither URL may contain one, or its loop would
  // not end.
  for (std::size_t at; (at = text.find("{START}")) != std::string::npos;) text.replace(at, 7, start);
  for (std::size_t at; (at = text.find("{FINAL}")) != std::string::npos;) text.replace(at, 7, final_url);
  return text;
}

// Has to stay in the namespace of RedirectCase, where googletest looks for it, so that a failing
// row is shown by name.
void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

// Server and client are new for each row, so the recorder holds just the two requests of that row.
class PostRedirect : public ::testing::TestWithParam<RedirectCase> {
 protected:
  sim::HttpServer server_{redirecting};
  HttpClient client_;
};

TEST_P(PostRedirect, TargetAnswersTheSecondRequest) {
  const RedirectCase& c = GetParam();
  const std::string start = server_.base_url() + "/moved/" + std::to_string(c.status);
  TimedHttpOptions options;
  options.cookies_in = c.cookies_in;
  const Reply reply = post(client_, c.way, start, c.extra_headers, options);
  EXPECT_EQ(reply.body, "final page");
  // The header block must open with the status line of the last reply, not with that of the
  // redirect before it.
  EXPECT_TRUE(reply.header_block.starts_with("HTTP/1.1 200 OK\r\n")) << reply.header_block;

  const std::vector<sim::Request> seen = server_.recorder().all();
  // Exactly two, the POST and its follow-up; the checks below index both.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "a=1&b=2");
  EXPECT_EQ(seen[1].method, c.method);
  EXPECT_EQ(seen[1].target, "/final");
  const std::string host_line = "Host: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n";
  // The redirect's Location is the bare path "/final", so the second request goes to the same host
  // and port and the Host line is the same.
  EXPECT_EQ(seen[1].header_lines(), host_line + expand(c.lines_after_host, start, server_.base_url() + "/final"));
  EXPECT_EQ(seen[1].body, c.body);
}

INSTANTIATE_TEST_SUITE_P(Table, PostRedirect, ::testing::ValuesIn(kRedirectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PostRedirectStore, RedirectsCookieGoesWithTheGet) {
  sim::HttpServer server([](const sim::Request& request) {
    sim::Response response = redirecting(request);
    // Only the redirect sets the cookie, as the final page does not have status 302. The caller
    // passes none, so a "hop" cookie on "/final" can only come from the redirect's reply.
    if (response.status == 302) response.headers.emplace_back("Set-Cookie", "hop=1; Path=/");
    return response;
  });
  HttpClient client;
  EXPECT_EQ(post(client, Way::Simple, server.base_url() + "/moved/302", "").body, "final page");
  const std::vector<sim::Request> seen = server.recorder().with_path("/final");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].cookie("hop"), "1");
}

TEST(PostRedirectOff, RedirectIsTheAnswer) {
  sim::HttpServer server(redirecting);
  HttpClient client;
  TimedHttpOptions options;
  // With following off, the redirect is handed back as an ordinary reply with its own body and
  // header block, and the count of 1 below shows that "/final" was not asked for.
  options.follow_redirects = false;
  const Reply reply = post(client, Way::Timed, server.base_url() + "/moved/302", "", options);
  EXPECT_EQ(reply.body, "moved");
  EXPECT_TRUE(reply.header_block.starts_with("HTTP/1.1 302 Found\r\n")) << reply.header_block;
  EXPECT_EQ(server.recorder().size(), 1u);
}

// The server's credentials follow the POST to the same server only, as in curl's own following.
TEST(PostRedirectCredentials, GoToTheSameServerOnly) {
  // Differs from the first server by its port. It is built before the loop and so serves both
  // rounds.
  sim::HttpServer other(redirecting);
  for (bool same : {true, false}) {
    // The relative target stays on the first server; the absolute one leads to the other. The
    // string is declared before the server, whose handler refers to it, so it outlives that
    // server.
    const std::string target = same ? "/final" : other.base_url() + "/final";
    sim::HttpServer server([&target](const sim::Request& request) {
      if (request.path() == "/final") return sim::Response::text("final page");
      sim::Response moved = sim::Response::text("moved");
      moved.status = 302;
      moved.headers.emplace_back("Location", target);
      return moved;
    });
    other.recorder().clear();
    HttpClient client;
    TimedHttpOptions options;
    options.server_user = "bob";
    options.server_password = "pw";
    EXPECT_EQ(post(client, Way::Timed, server.base_url() + "/start", "", options).body, "final page");
    // Looks only at the server that should have received the follow-up; a hop to the wrong one
    // would leave this list empty.
    const std::vector<sim::Request> seen = (same ? server : other).recorder().with_path("/final");
    ASSERT_EQ(seen.size(), 1u) << same;
    // The same server gets the Basic header again, while at the other one the header must be
    // absent.
    EXPECT_EQ(seen[0].header("Authorization"), same ? std::optional<std::string>("Basic Ym9iOnB3") : std::nullopt)
        << same;
  }
}

// Ten redirects are followed and no more, whichever method started the chain.
TEST(PostRedirectLimit, EndlessChainStopsAfterTenHops) {
  for (const char* method : {"GET", "POST"}) {
    sim::HttpServer server(redirecting);
    HttpClient client;
    // "/loop" points at itself, so only the client's own limit can end this chain.
    const HttpReply reply = client.http_request_bytes({server.base_url() + "/loop", method, "", "x", ""});
    EXPECT_NE(reply.body, "final page") << method;
    const std::vector<sim::Request> seen = server.recorder().all();
    // The first request and ten followed redirects make 11.
    ASSERT_EQ(seen.size(), 11u) << method;
    EXPECT_EQ(seen.front().method, method);
    // The 302 turns the POST into a GET, so both chains end with GET although the second began as
    // a POST.
    EXPECT_EQ(seen.back().method, "GET") << method;
  }
}

}  // namespace
}  // namespace railmate
