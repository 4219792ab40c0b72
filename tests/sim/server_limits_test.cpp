// The server holds under clients that wear it down: half-sent requests, idle connections, too
// many connections, huge bodies, and a process that runs out of descriptors for a while.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

#include "http_server.h"
#include "raw_http_client.h"
#include "simulator.h"

using namespace std::chrono_literals;
using simtest::RawClient;
using simtest::RawReply;

namespace {

sim::Response plain(std::string body) { return sim::Response::text(std::move(body), "text/plain"); }

// What the server told its refusal listener.
struct Refusals {
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> seen;

  void listen(sim::HttpServer& server) {
    server.on_refusal([this](const sim::Request&, int status, const std::string& reason) {
      std::lock_guard lock(mutex);
      seen.emplace_back(status, reason);
    });
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(ServerLimits, HalfSentRequestsAreClosedWithinTheTimeoutWhileOthersAreServed) {
  sim::ServerLimits limits;
  limits.read_timeout = 400ms;
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); }, 0, "127.0.0.1", limits);
  Refusals refusals;
  refusals.listen(server);

  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int i = 0; i < 300; ++i) {
    stalled.push_back(std::make_unique<RawClient>(server.port()));
    // Half a header, or a whole header that promises more body than it sends.
    stalled.back()->send(i % 2 ? "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Half"
                               : "POST /slow HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\nabc");
  }
  ASSERT_TRUE(eventually([&] { return server.open_connections() == 300; }, 2000ms));

  // A normal client is served at once meanwhile.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(simtest::fetch(server.port(), simtest::get_request("/normal")).body, "ok");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 300ms);

  for (auto& client : stalled) EXPECT_EQ(client->read_reply(2000ms).outcome, RawReply::Outcome::Closed);
  EXPECT_TRUE(eventually([&] { return server.open_connections() == 0; }, 1000ms));
  EXPECT_EQ(refusals.size(), 300u);  // each one recorded as a transport refusal
  EXPECT_EQ(server.recorder().size(), 1u);
}

TEST(ServerLimits, IdleKeptAliveConnectionsAreClosed) {
  sim::ServerLimits limits;
  limits.read_timeout = 300ms;
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); }, 0, "127.0.0.1", limits);
  Refusals refusals;
  refusals.listen(server);
  RawClient client(server.port());
  EXPECT_EQ(client.exchange(simtest::get_request("/a")).body, "ok");
  EXPECT_EQ(client.read_reply(2000ms).outcome, RawReply::Outcome::Closed);
  EXPECT_EQ(refusals.size(), 0u);  // nothing was half sent
}

TEST(ServerLimits, ConnectionsBeyondTheCapAreToldSoAndClosed) {
  sim::ServerLimits limits;
  limits.max_connections = 3;
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); }, 0, "127.0.0.1", limits);
  Refusals refusals;
  refusals.listen(server);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(server.port()));
  ASSERT_TRUE(eventually([&] { return server.open_connections() == 3; }, 2000ms));

  RawReply turned_away = simtest::fetch(server.port(), simtest::get_request("/x"));
  EXPECT_EQ(turned_away.status, 503);
  EXPECT_EQ(turned_away.header("Connection"), "close");
  EXPECT_EQ(refusals.size(), 1u);

  held.clear();
  ASSERT_TRUE(eventually([&] { return server.open_connections() == 0; }, 2000ms));
  EXPECT_EQ(simtest::fetch(server.port(), simtest::get_request("/x")).body, "ok");
}

TEST(ServerLimits, AcceptingGoesOnAfterTheDescriptorsRanOut) {
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); });
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);

  RawClient waiting(server.port(), false);  // its socket exists; it connects below
  // Use up every descriptor the process may have, with a low limit so it takes few.
  rlimit low = saved;
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> hogs;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) hogs.push_back(fd);
  waiting.connect();  // queued by the kernel; the server's accept fails for want of a descriptor
  std::this_thread::sleep_for(200ms);

  for (int fd : hogs) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(waiting.exchange(simtest::get_request("/queued"), 3000ms).body, "ok");
  EXPECT_EQ(simtest::fetch(server.port(), simtest::get_request("/later")).body, "ok");
}

TEST(ServerLimits, AHugeBodyIsRefusedAndNotKept) {
  sim::Simulator simulator(sim::options_on_free_ports());
  const std::string huge(15u << 20, 'x');
  RawClient client(simulator.alumni_server().port());
  RawReply reply;
  try {
    reply = client.exchange(simtest::post_request("/traindb/MyDataList", huge), 5000ms);
  } catch (const std::runtime_error&) {
    reply.outcome = RawReply::Outcome::Closed;  // closed while the body was still going out
  }
  if (reply.outcome == RawReply::Outcome::Answered) {
    EXPECT_EQ(reply.status, 413);
  }
  EXPECT_NE(reply.outcome, RawReply::Outcome::Silent);

  std::size_t kept = 0;
  for (const auto& request : simulator.alumni_server().recorder().all()) kept += request.body.size();
  EXPECT_EQ(kept, 0u);  // refused before the body was read, so nothing of it stays
  auto refusals = simulator.refusals().take();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].status, 413);
  EXPECT_LE(refusals[0].bytes.size(), sim::kRefusalBytes);
  EXPECT_EQ(simulator.alumni_server().open_connections(), 0u);
}

TEST(Recorder, KeepsWithinItsByteBound) {
  sim::Recorder recorder;
  recorder.keep_at_most(100, 1000);
  for (int i = 0; i < 5; ++i) {
    sim::Request request;
    request.target = "/" + std::to_string(i);
    request.body = std::string(400, 'a');
    recorder.add(request);
  }
  auto kept = recorder.all();
  ASSERT_EQ(kept.size(), 2u);  // 800 bytes; a third would pass the bound
  EXPECT_EQ(kept.front().target, "/3");
}

}  // namespace
