// Exchanges that cannot give a reply: they come back empty, in time, with the event loop running.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <thread>

#include "http_server.h"
#include "net/curl_exchange.h"
#include "net/http_client.h"

namespace railmate {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Picks the client call that fetch makes: Simple goes through http_request_bytes, Timed through
// http_request_timed. Failure messages print it as a number, so "way 0" is Simple and "way 1" is
// Timed.
enum class Way { Simple, Timed };

struct Outcome {
  std::string body;
  std::string header_block;
  milliseconds took{};
  int timer_ticks = 0;
};

// Runs one GET with a 50 ms timer of the calling thread's event loop counting its ticks.
Outcome fetch(Way way, const std::string& url, int time_limit_seconds = 45) {
  // The ticker lives on the calling thread, so it can count only while the client call itself runs
  // that thread's event loop. A call that merely blocked would come back with timer_ticks still 0.
  HttpClient client;
  Outcome outcome;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++outcome.timer_ticks; });
  ticker.start(50);
  const auto start = Clock::now();
  const HttpRequest request{url, "GET", "", "", ""};
  if (way == Way::Simple) {
    const HttpReply reply = client.http_request_bytes(request);
    outcome.body = reply.body;
    outcome.header_block = reply.header_block;
  } else {
    // The time limit reaches only the timed way; the simple way ignores the parameter.
    TimedHttpOptions options;
    options.time_limit_seconds = time_limit_seconds;
    const TimedHttpReply reply = client.http_request_timed(request, options);
    outcome.body = reply.body;
    outcome.header_block = reply.header_block;
  }
  outcome.took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  return outcome;
}

sim::Response with_action(sim::Response::Action action) {
  sim::Response response;
  response.action = action;
  return response;
}

TEST(ExchangeFailure, ServerThatNeverAnswersTimesOutWhileTimersRun) {
  sim::HttpServer server([](const sim::Request&) { return with_action(sim::Response::Action::NeverAnswer); });
  const Outcome outcome = fetch(Way::Timed, server.base_url() + "/hang", 1);
  EXPECT_EQ(outcome.body, "");
  EXPECT_EQ(outcome.header_block, "");
  // The lower bound shows that the client really waited for its 1 s limit instead of failing at
  // once; the upper one leaves 2 s of slack for a loaded machine.
  EXPECT_GE(outcome.took, milliseconds(900));
  EXPECT_LT(outcome.took, milliseconds(3000));
  // One second at 50 ms a tick gives about 20 ticks; half of that is enough to pass.
  EXPECT_GE(outcome.timer_ticks, 10);
  // A second request here would mean that the client retried after the timeout.
  EXPECT_EQ(server.recorder().size(), 1u);
}

TEST(ExchangeFailure, SlowReplyArrivesWhileTimersRun) {
  sim::HttpServer server([](const sim::Request&) {
    sim::Response response = sim::Response::text("late");
    response.delay_ms = 600;
    return response;
  });
  for (Way way : {Way::Simple, Way::Timed}) {
    const Outcome outcome = fetch(way, server.base_url() + "/slow");
    EXPECT_EQ(outcome.body, "late");
    // A 600 ms delay holds about 12 ticks of 50 ms, and again half is asked for.
    EXPECT_GE(outcome.timer_ticks, 6) << static_cast<int>(way);
  }
}

TEST(ExchangeFailure, NoUsableReplyGivesEmptyResult) {
  // 64 << 20 is 67108864 bytes, so this body is a single byte above 64 MiB.
  const std::string too_large((64u << 20) + 1, 'z');
  sim::HttpServer server([&](const sim::Request& request) {
    if (request.path() == "/close") return with_action(sim::Response::Action::Close);
    return sim::Response::text(too_large, "application/octet-stream");
  });
  uint16_t closed_port = 0;
  {
    sim::HttpServer gone([](const sim::Request&) { return sim::Response::text("never"); });
    // The port number is kept while its server goes out of scope, which leaves a port where
    // nothing of this test listens.
    closed_port = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
    milliseconds within;
  };
  const Case cases[] = {
      {"connection closed without reply", server.base_url() + "/close", milliseconds(2000)},
      {"body above 64 MiB", server.base_url() + "/huge", milliseconds(10000)},
      {"closed port", "http://127.0.0.1:" + std::to_string(closed_port) + "/x", milliseconds(1000)},
  };
  for (const Case& c : cases) {
    for (Way way : {Way::Simple, Way::Timed}) {
      // The default limit of 45 s is far above each case's bound, so the empty result has to come
      // from the failure itself and not from the timed way running out of time.
      const Outcome outcome = fetch(way, c.url);
      EXPECT_EQ(outcome.body.size(), 0u) << c.name << " way " << static_cast<int>(way);
      EXPECT_EQ(outcome.header_block, "") << c.name << " way " << static_cast<int>(way);
      EXPECT_LT(outcome.took, c.within) << c.name << " way " << static_cast<int>(way);
    }
  }
}

TEST(ExchangeFailure, BodyCapIsExact) {
  sim::HttpServer server([](const sim::Request& request) {
    // The query is the wanted body length: "/body?1025" is answered with 1025 bytes.
    return sim::Response::text(std::string(std::stoul(request.query()), 'b'), "text/plain");
  });
  struct Case {
    std::size_t body_bytes;
    bool kept;
  };
  // The cap is inclusive: 1024 bytes pass a cap of 1024, while 1025 fail the exchange and leave no
  // partial body.
  for (const Case& c : {Case{1000, true}, Case{1024, true}, Case{1025, false}}) {
    ExchangePlan plan;
    plan.url = server.base_url() + "/body?" + std::to_string(c.body_bytes);
    plan.max_body_bytes = 1024;
    CurlExchange exchange(plan);
    exchange.run();
    EXPECT_EQ(exchange.outcome().failed, !c.kept) << c.body_bytes;
    EXPECT_EQ(exchange.outcome().body.size(), c.kept ? c.body_bytes : 0u) << c.body_bytes;
  }
}

// An abandoned exchange does not linger until its own limits run out: it stops at the next
// progress check, which curl makes at least once a second.
TEST(ExchangeFailure, AbortStopsARunningExchange) {
  sim::HttpServer server([](const sim::Request&) { return with_action(sim::Response::Action::NeverAnswer); });
  ExchangePlan plan;
  plan.url = server.base_url() + "/hang";
  // Both limits are 18 s, far beyond the 2.5 s allowed below, so only the abort can end the
  // exchange in time.
  plan.connect_limit_ms = 18000;
  plan.stall_limit_s = 18;
  // The worker's lambda holds its own reference, so the exchange lives as long as either thread
  // uses it.
  auto exchange = std::make_shared<CurlExchange>(plan);
  std::thread worker([exchange] { exchange->run(); });
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  // Waits until the server has recorded the request, so that the abort meets a running exchange
  // and not one yet to start.
  while (server.recorder().size() == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_EQ(server.recorder().size(), 1u);

  const auto aborted_at = Clock::now();
  exchange->abort();
  // The join comes before the outcome is read, since the worker may write it until run() returns.
  worker.join();
  EXPECT_LT(Clock::now() - aborted_at, milliseconds(2500));
  EXPECT_TRUE(exchange->outcome().failed);
  EXPECT_EQ(exchange->outcome().body, "");
}

}  // namespace
}  // namespace railmate
