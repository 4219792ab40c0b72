// How a reply's body is gathered, whatever length it announces: all of it, only the last reply's,
// and never more room kept than the bytes that came.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "canned_replies.h"
#include "http_server.h"
#include "net/body_consumer.h"
#include "net/curl_exchange.h"
#include "net/http_client.h"

namespace railmate {
namespace {

using canned::CannedReplies;

constexpr std::size_t kCap = 64 * 1024;

std::string reply(const std::string& head_lines, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + head_lines + "\r\n" + body;
}

// What a consumer of the body was given.
struct Taken final : BodyConsumer {
  void expect(std::size_t bytes) override { announced = bytes; }
  void take(std::string_view piece) override {
    text += piece;
    ++pieces;
  }
  std::string text;
  std::size_t announced = 0;
  int pieces = 0;
};

struct BodyCase {
  const char* name;
  std::vector<std::string> replies;  // one per connection
  bool failed;
  std::string body;
  std::optional<std::string> taken = std::nullopt;  // what a consumer takes, when it is not the body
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
      // Kept, it is the answer as far as it came; a consumer never takes a redirect's body.
      {"redirect cut short",
       {"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 4096\r\n\r\n" + std::string(100, 'r')},
       false,
       std::string(100, 'r'),
       ""},
  };
  for (const BodyCase& c : cases) {
    for (const bool consumed : {false, true}) {
      CannedReplies peer(c.replies);
      Taken taken;
      ExchangePlan plan;
      plan.url = peer.url("/first");
      plan.max_body_bytes = kCap;
      if (consumed) plan.body_consumer = &taken;
      CurlExchange exchange(plan);
      exchange.run();
      EXPECT_EQ(exchange.outcome().failed, c.failed) << c.name << consumed;
      if (consumed) {
        EXPECT_EQ(exchange.outcome().body, "") << c.name;
        if (!c.failed) {
          EXPECT_EQ(taken.text, c.taken.value_or(c.body)) << c.name;
        }
      } else {
        EXPECT_EQ(exchange.outcome().body, c.body) << c.name;
        // Room made for an announced body that never came is given back.
        EXPECT_LT(exchange.outcome().body.capacity(), c.body.size() + 1024) << c.name;
      }
    }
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

  // Taken by a consumer instead, piece by piece, with the length it announced.
  for (int way = 0; way < 3; ++way) {
    Taken taken;
    HttpRequest consumed = request;
    consumed.body_consumer = &taken;
    const std::string body = way == 0   ? client.http_request(consumed)
                             : way == 1 ? client.http_request_bytes(consumed).body
                                        : client.http_request_timed(consumed).body;
    EXPECT_EQ(body, "") << way;
    EXPECT_TRUE(taken.text == large) << way;
    EXPECT_EQ(taken.announced, large.size()) << way;
    EXPECT_GT(taken.pieces, 1) << way;
  }
}

}  // namespace
}  // namespace railmate
