// What a server receives from each way in: request line, header lines in order, body.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "http_server.h"
#include "net/http_client.h"
#include "wire_lines.h"

namespace railmate {
namespace {

using namespace wire;

// One row of the table: the request as the caller states it, then the exact request the server
// must record. Header text is written as whole lines with their CRLF, both going in and expected.
struct WireCase {
  const char* name;
  Way way;
  const char* path;  // appended to the server's base URL
  const char* method;
  const char* extra_headers;
  const char* body;
  const char* cookies_in;  // timed way only
  const char* user_agent;  // timed way only
  // Expected: method, target, and the header lines after Host; "{URL}" is the request URL.
  const char* sent_method;
  const char* target;
  std::string lines_after_host;
  const char* sent_body;
};

std::string expand(std::string text, const std::string& url) {
  // Searches from the start again after each replacement, so the URL itself must not contain
  // "{URL}" or the loop would not end. The 5 is the length of the placeholder: "Referer: {URL}"
  // becomes "Referer: " and the request URL.
  for (std::size_t at; (at = text.find("{URL}")) != std::string::npos;) text.replace(at, 5, url);
  return text;
}

// The lines sent when the caller gives no headers, in wire order. It must stay above the table:
// objects in one file are initialised from top to bottom, and the rows copy this string while they
// are built.
const std::string kDefaults = std::string(kAgentLine) + kAcceptLine + "Referer: {URL}\r\n" + kLanguageLine;

// The rows fix one order: agent, the caller's lines, the defaults the caller did not replace, then
// Cookie, Content-Type and Content-Length. An empty method means GET, and so does PUT, whose body
// is dropped. A POST with an empty body carries neither content line. Content-Length counts the
// body's bytes, so "a=1&b=2" gives 7. An agent made of blanks counts as not given.
const WireCase kWireCases[] = {
    {"PortAndPath", Way::Simple, "/x", "", "", "", "", "", "GET", "/x", kDefaults, ""},
    {"NoPathIsRoot", Way::Simple, "", "GET", "", "", "", "", "GET", "/", kDefaults, ""},
    {"QueryKept", Way::Timed, "/cgi?uin=1&g_tk=2", "", "", "", "", "", "GET", "/cgi?uin=1&g_tk=2", kDefaults, ""},
    {"LowerCaseRefererGiven", Way::Simple, "/x", "GET", "referer: http://front.example/new.html\r\n", "", "", "", "GET",
     "/x", std::string(kAgentLine) + "referer: http://front.example/new.html\r\n" + kAcceptLine + kLanguageLine, ""},
    {"AcceptAndLanguageGiven", Way::Timed, "/x", "GET", "ACCEPT: text/plain\r\naccept-language: en\r\n", "", "", "",
     "GET", "/x", std::string(kAgentLine) + "ACCEPT: text/plain\r\naccept-language: en\r\nReferer: {URL}\r\n", ""},
    // The name test looks anywhere in the text, so this header holds back the default Accept; curl
    // must not put its own in its place.
    {"AcceptNamedInsideAnotherHeader", Way::Simple, "/x", "GET", "X-Accept: 1\r\n", "", "", "", "GET", "/x",
     std::string(kAgentLine) + "X-Accept: 1\r\nReferer: {URL}\r\n" + kLanguageLine, ""},
    {"LowerCasePost", Way::Simple, "/p", "post", "", "a=1&b=2", "", "", "POST", "/p",
     kDefaults + kFormLine + "Content-Length: 7\r\n", "a=1&b=2"},
    {"PutIsSentAsGet", Way::Simple, "/p", "PUT", "", "dropped", "", "", "GET", "/p", kDefaults, ""},
    {"TimedPutIsSentAsGet", Way::Timed, "/p", "put", "", "dropped", "", "", "GET", "/p", kDefaults, ""},
    {"EmptyPostBody", Way::Simple, "/p", "POST", "", "", "", "", "POST", "/p", kDefaults, ""},
    {"TimedEmptyPostBody", Way::Timed, "/p", "POST", "", "", "", "", "POST", "/p", kDefaults, ""},
    // The simple way always appends its own Content-Type; the timed way only when none is given.
    {"SimpleContentTypeGiven", Way::Simple, "/p", "POST", "Content-Type: application/json\r\n", "{}", "", "", "POST",
     "/p",
     std::string(kAgentLine) + "Content-Type: application/json\r\n" + kAcceptLine + "Referer: {URL}\r\n" +
         kLanguageLine + kFormLine + "Content-Length: 2\r\n",
     "{}"},
    {"TimedContentTypeGiven", Way::Timed, "/p", "POST", "content-type: application/json\r\n", "{}", "", "", "POST",
     "/p",
     std::string(kAgentLine) + "content-type: application/json\r\n" + kAcceptLine + "Referer: {URL}\r\n" +
         kLanguageLine + "Content-Length: 2\r\n",
     "{}"},
    {"TimedPost", Way::Timed, "/traindb/MyDataList", "POST", "Referer: http://static.example/Loading.swf\r\n",
     "{\"openid\":\"1\"}", "", "", "POST", "/traindb/MyDataList",
     std::string(kAgentLine) + "Referer: http://static.example/Loading.swf\r\n" + kAcceptLine + kLanguageLine +
         kFormLine + "Content-Length: 14\r\n",
     "{\"openid\":\"1\"}"},
    {"TimedCookiesIn", Way::Timed, "/c", "POST", "", "x", "a=1; b=2", "", "POST", "/c",
     kDefaults + "Cookie: a=1; b=2\r\n" + kFormLine + "Content-Length: 1\r\n", "x"},
    {"TimedOwnAgent", Way::Timed, "/a", "", "", "", "", "Agent/2.0", "GET", "/a",
     std::string("User-Agent: Agent/2.0\r\n") + kAcceptLine + "Referer: {URL}\r\n" + kLanguageLine, ""},
    {"TimedBlankAgent", Way::Timed, "/a", "", "", "", "", "   ", "GET", "/a", kDefaults, ""},
};

// googletest finds this by the argument's namespace, so it has to stay beside WireCase. Without it
// a failing row would be printed as raw bytes.
void PrintTo(const WireCase& c, std::ostream* out) { *out << c.name; }

// Each case through a client with its worker thread, and through one that runs its exchanges on
// the asking thread: the server must see the same either way.
class HttpWire : public ::testing::TestWithParam<std::tuple<WireCase, bool>> {
 protected:
  sim::HttpServer server_{[](const sim::Request&) { return sim::Response::text("ok"); }};
  std::unique_ptr<HttpClient> client_holder_ = std::get<1>(GetParam())
                                                   ? std::make_unique<HttpClient>(HttpClient::OnAskingThread{})
                                                   : std::make_unique<HttpClient>();
  HttpClient& client_ = *client_holder_;
};

TEST_P(HttpWire, ServerSeesExactlyThePrescribedRequest) {
  const WireCase& c = std::get<0>(GetParam());
  const std::string url = server_.base_url() + c.path;
  const HttpRequest request{url, c.method, c.extra_headers, c.body, ""};
  std::string body;
  if (c.way == Way::Simple) {
    body = client_.http_request(request);
  } else {
    TimedHttpOptions options;
    options.cookies_in = c.cookies_in;
    options.user_agent = c.user_agent;
    body = client_.http_request_timed(request, options).body;
  }
  EXPECT_EQ(body, "ok");

  const std::vector<sim::Request> seen = server_.recorder().all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, c.sent_method);
  EXPECT_EQ(seen[0].target, c.target);
  const std::string host_line = "Host: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n";
  EXPECT_EQ(seen[0].header_lines(), host_line + expand(c.lines_after_host, url));
  EXPECT_EQ(seen[0].body, c.sent_body);
}

INSTANTIATE_TEST_SUITE_P(Table, HttpWire, ::testing::Combine(::testing::ValuesIn(kWireCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_OnAskingThread" : "");
                         });

// Game replies are bytes: the text way ends at the first zero byte, the bytes way keeps it all.
TEST(HttpReplyBytes, ZeroByteMidBody) {
  // The zero is added as a separate char, because a string built from a literal would end at it.
  // The body is 9 + 1 + 9 = 19 bytes, and the text way returns the first 9.
  const std::string body = std::string("{\"res\":0,") + '\0' + "\"tail\":1}";
  sim::HttpServer server([&](const sim::Request&) { return sim::Response::text(body, "application/octet-stream"); });
  HttpClient client;
  const HttpRequest request{server.base_url() + "/bytes", "GET", "", "", ""};
  EXPECT_EQ(client.http_request(request), "{\"res\":0,");
  EXPECT_EQ(client.http_request_bytes(request).body, body);
  EXPECT_EQ(client.http_request_timed(request).body, body);
}

// curl would announce a large body with "Expect: 100-continue"; the servers never saw that.
TEST(HttpWireLargeBody, NoExpectHeader) {
  sim::HttpServer server([](const sim::Request&) { return sim::Response::text("ok"); });
  HttpClient client;
  // 3 << 20 is 3145728 bytes, which Content-Length must state in full.
  const std::string body(3 << 20, 'a');
  for (bool timed : {false, true}) {
    const HttpRequest request{server.base_url() + "/big", "POST", "", body, ""};
    const std::string reply = timed ? client.http_request_timed(request).body : client.http_request(request);
    EXPECT_EQ(reply, "ok");
  }
  for (const sim::Request& seen : server.recorder().all()) {
    EXPECT_FALSE(seen.header("Expect").has_value());
    EXPECT_EQ(seen.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(seen.body.size(), body.size());
  }
  // One request for each way. Without this count the loop above would also pass on an empty
  // recorder.
  EXPECT_EQ(server.recorder().size(), 2u);
}

TEST(HttpWireCredentials, ServerAndProxyCredentials) {
  // The recording server stands in for the proxy; the target host is never resolved.
  sim::HttpServer proxy([](const sim::Request&) { return sim::Response::text("via proxy"); });
  HttpClient client;
  const std::string port = std::to_string(proxy.port());

  struct Case {
    std::string proxy_text;
    bool timed;
    // Empty means that the header must be absent, not that it is sent with no value.
    std::optional<std::string> proxy_authorization;
  };
  const Case cases[] = {
      {"127.0.0.1:" + port, false, std::nullopt},
      {"127.0.0.1:" + port, true, std::nullopt},
      {" 127.0.0.1 : " + port + " {alice}[s3cret]", true, "Basic YWxpY2U6czNjcmV0"},
  };
  for (const Case& c : cases) {
    // The proxy is shared by the cases, so its record is emptied to let each one count exactly one
    // request.
    proxy.recorder().clear();
    const HttpRequest request{"http://game.example.invalid/traindb/x", "GET", "", "", c.proxy_text};
    const std::string body = c.timed ? client.http_request_timed(request).body : client.http_request(request);
    EXPECT_EQ(body, "via proxy") << c.proxy_text;
    const std::vector<sim::Request> seen = proxy.recorder().all();
    ASSERT_EQ(seen.size(), 1u) << c.proxy_text;
    // A proxy receives the whole URL as the target. Start and end are tested apart, so a port
    // written between host and path is accepted as well.
    EXPECT_TRUE(seen[0].target.starts_with("http://game.example.invalid")) << seen[0].target;
    EXPECT_TRUE(seen[0].target.ends_with("/traindb/x")) << seen[0].target;
    EXPECT_EQ(seen[0].header("Proxy-Authorization"), c.proxy_authorization) << c.proxy_text;
  }

  sim::HttpServer server([](const sim::Request&) { return sim::Response::text("ok"); });
  TimedHttpOptions options;
  options.server_user = "bob";
  options.server_password = "pw";
  EXPECT_EQ(client.http_request_timed({server.base_url() + "/", "", "", "", ""}, options).body, "ok");
  ASSERT_EQ(server.recorder().size(), 1u);
  EXPECT_EQ(server.recorder().all()[0].header("Authorization"), "Basic Ym9iOnB3");
}

// Only a proxy the caller names is used: one from the environment would see every exchange.
TEST(HttpWireProxy, EnvironmentProxyIsIgnored) {
  sim::HttpServer server([](const sim::Request&) { return sim::Response::text("direct"); });
  sim::HttpServer stray_proxy([](const sim::Request&) { return sim::Response::text("proxied"); });
  const std::string proxy_url = stray_proxy.base_url();
  // The environment belongs to the whole process. Both requests finish before the variables are
  // removed, and they are removed before the checks, so later tests do not inherit them.
  setenv("http_proxy", proxy_url.c_str(), 1);
  setenv("HTTPS_PROXY", proxy_url.c_str(), 1);
  HttpClient client;
  const HttpRequest request{server.base_url() + "/", "", "", "", ""};
  const std::string simple = client.http_request(request);
  const std::string timed = client.http_request_timed(request).body;
  unsetenv("http_proxy");
  unsetenv("HTTPS_PROXY");
  EXPECT_EQ(simple, "direct");
  EXPECT_EQ(timed, "direct");
  // Shows that the stray proxy was not even contacted, which the reply bodies alone would not
  // prove.
  EXPECT_EQ(stray_proxy.recorder().size(), 0u);
}

}  // namespace
}  // namespace railmate
