// How a reply's body is gathered, whatever length it announces: all of it, only the last reply's,
// and never more room kept than the bytes that came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canned_replies.h"
#include "http_server.h"
#include "net/curl_exchange.h"
#include "net/http_client.h"

namespace railmate {
namespace {

using canned::CannedReplies;

constexpr std::size_t kCap = 64 * 1024;

std::string reply(const std::string& head_lines, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + head_lines + "\r\n" + body;
}

struct BodyCase {
  const char* name;
  std::vector<std::string> replies;  // one per connection
  bool failed;
  std::string body;
};

TEST(ReplyBody, WhateverTheLengthSays) {
  const std::string unannounced_too_long(kCap + 1, 'n');
  const std::string at_cap(kCap, 'c');
  const BodyCase cases[] = {
      {"length as sent", {reply("Content-Length: 5\r\n", "whole")}, false, "whole"},
      {"empty body", {reply("Content-Length: 0\r\n", "")}, false, ""},
      {"no length, ends with the connection", {reply("", "until closed")}, false, "until closed"},
      {"chunked", {reply("Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")}, false, "abcde"},
      {"length announced at the cap, body as long", {reply("Content-Length: 65536\r\n", at_cap)}, false, at_cap},
      // A reply cut short keeps what was read, whether its length lied a little or a lot.
      {"length longer than the body", {reply("Content-Length: 65536\r\n", "short")}, false, "short"},
      {"length far above the cap", {reply("Content-Length: 9000000000000\r\n", "short")}, false, "short"},
      {"no length, more than the cap", {reply("", unannounced_too_long)}, true, ""},
      {"redirect with a body of its own",
       {"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" +
            std::string(4096, 'r'),
        reply("Content-Length: 4\r\nConnection: close\r\n", "next")},
       false,
       "next"},
  };
  for (const BodyCase& c : cases) {
    CannedReplies peer(c.replies);
    ExchangePlan plan;
    plan.url = peer.url("/first");
    plan.max_body_bytes = kCap;
    CurlExchange exchange(plan);
    exchange.run();
    EXPECT_EQ(exchange.outcome().failed, c.failed) << c.name;
    EXPECT_EQ(exchange.outcome().body, c.body) << c.name;
    // Room made for an announced body that never came is given back.
    EXPECT_LT(exchange.outcome().body.capacity(), c.body.size() + 1024) << c.name;
  }
}

// A body of megabytes, as the player data is, comes through every way in byte for byte.
TEST(ReplyBody, LargeBodyWholeThroughEveryWay) {
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
  sim::HttpServer server([&](const sim::Request&) { return sim::Response::text(large, "application/json"); });
  HttpClient client;
  const HttpRequest request{server.base_url() + "/large", "POST", "", "{\"a\":1}", ""};
  EXPECT_TRUE(client.http_request(request) == large);
  EXPECT_TRUE(client.http_request_bytes(request).body == large);
  EXPECT_TRUE(client.http_request_timed(request).body == large);
}

}  // namespace
}  // namespace railmate
