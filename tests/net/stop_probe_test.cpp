// The quit probe on the transport: an exchange in flight ends promptly on the stop, whether or
// not the application's event loops still run, and nothing of it is left running.
#include <gtest/gtest.h>

#include <optional>

#include "core/clock.h"
#include "http_server.h"
#include "net/http_client.h"
#include "quit_probe.h"
#include "wire_lines.h"

namespace railmate {
namespace {

using namespace std::chrono_literals;
using wire::Way;

struct Case {
  const char* name;
  Way way;
  bool after_exit;
};
constexpr Case kCases[] = {{"simple", Way::Simple, false},
                           {"timed", Way::Timed, false},
                           {"simple after exit()", Way::Simple, true},
                           {"timed after exit()", Way::Timed, true}};

WaitResult fetch(HttpClient& client, Way way, const std::string& url, std::string& body) {
  const HttpRequest request{url, "POST", "", "a=1", ""};
  if (way == Way::Simple) {
    HttpReply reply = client.http_request_bytes(request);
    body = reply.body + reply.header_block;
    return reply.result;
  }
  TimedHttpReply reply = client.http_request_timed(request);
  body = reply.body + reply.header_block + reply.cookies_out;
  return reply.result;
}

TEST(StopProbe, ExchangeInFlightEndsPromptlyAndLeavesNoThread) {
  sim::HttpServer server([](const sim::Request&) {
    sim::Response silent;
    silent.action = sim::Response::Action::NeverAnswer;
    return silent;
  });
  const std::size_t threads_without_client = probe::thread_count();
  for (const Case& c : kCases) {
    server.recorder().clear();
    StopSource stop;
    {
      SystemClock clock(stop);
      HttpClient client(clock);
      const std::size_t threads_before = probe::thread_count();
      std::optional<probe::AfterExit> exited;
      if (c.after_exit) exited.emplace();
      WaitResult result = WaitResult::Done;
      std::string body = "untouched";
      const probe::Measured took = probe::measure([&] {
        const probe::StopLater later(stop, 150ms);
        result = fetch(client, c.way, server.base_url() + "/hang", body);
      });
      EXPECT_EQ(result, WaitResult::Stopped) << c.name;
      EXPECT_EQ(body, "") << c.name;
      EXPECT_EQ(server.recorder().size(), 1u) << c.name;
      // Not left to the transfer's progress checks, which come about once a second.
      EXPECT_LT(took.wall, 500ms) << c.name;
      EXPECT_LT(took.cpu, 50ms) << c.name;
      EXPECT_EQ(probe::thread_count(), threads_before) << c.name;

      // After the stop nothing more is sent.
      EXPECT_EQ(fetch(client, c.way, server.base_url() + "/after", body), WaitResult::Stopped) << c.name;
      EXPECT_EQ(server.recorder().size(), 1u) << c.name;
    }
    EXPECT_EQ(probe::thread_count(), threads_without_client) << c.name;
  }
}

// After exit() the nested loops return at once; the exchange must still be waited for, not read
// half written.
TEST(StopProbe, ExchangeAfterExitWithoutStopStillGivesTheWholeReply) {
  sim::HttpServer server([](const sim::Request&) {
    sim::Response slow = sim::Response::text(std::string(200'000, 'x'));
    slow.delay_ms = 150;
    return slow;
  });
  HttpClient client;
  const probe::AfterExit exited;
  for (Way way : {Way::Simple, Way::Timed}) {
    std::string body;
    WaitResult result = WaitResult::Stopped;
    const probe::Measured took =
        probe::measure([&] { result = fetch(client, way, server.base_url() + "/slow", body); });
    EXPECT_EQ(result, WaitResult::Done);
    EXPECT_TRUE(body.starts_with(std::string(200'000, 'x'))) << body.size();
    EXPECT_GE(took.wall, 150ms);
    EXPECT_LT(took.cpu, 50ms);
  }
}

}  // namespace
}  // namespace railmate
