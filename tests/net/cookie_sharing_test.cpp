// The one cookie store behind every exchange, and the timed way's explicit cookies.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "net/http_client.h"

namespace railmate {
namespace {

// "/set?name=value" answers with that cookie; every other path answers "ok".
sim::Response cookie_setter(const sim::Request& request) {
  sim::Response response = sim::Response::text("ok");
  // The query text becomes the cookie as it stands: "/set?skey=@Ab1" answers with "skey=@Ab1;
  // Path=/". Tests can thus choose name and value through the address alone.
  if (request.path() == "/set") response.headers.emplace_back("Set-Cookie", request.query() + "; Path=/");
  return response;
}

// The client's two kinds of exchange, which must behave alike as far as the shared store is
// concerned.
enum class Way { Simple, Timed };

// Brings both kinds to one result, the body, so the tests can switch between them by value. The
// timed one runs with its default options here.
std::string fetch(HttpClient& client, Way way, const std::string& url) {
  const HttpRequest request{url, "GET", "", "", ""};
  return way == Way::Simple ? client.http_request(request) : client.http_request_timed(request).body;
}

TEST(CookieSharing, CookieSetOnOneThreadIsSentFromAnother) {
  struct Case {
    Way setter;  // runs on the test's thread
    Way reader;  // runs on a thread of its own
  };
  // Server and client are new in each round, so a cookie left over from an earlier pair cannot
  // make a later one pass.
  for (const Case& c : {Case{Way::Simple, Way::Timed}, Case{Way::Timed, Way::Simple}, Case{Way::Timed, Way::Timed}}) {
    sim::HttpServer server(cookie_setter);
    HttpClient client;
    ASSERT_EQ(fetch(client, c.setter, server.base_url() + "/set?skey=@Ab1"), "ok");

    std::string reply;
    std::thread reader([&] { reply = fetch(client, c.reader, server.base_url() + "/check"); });
    // The join comes before reply is read: it makes the other thread's write visible and leaves no
    // access to the string at the same time.
    reader.join();

    EXPECT_EQ(reply, "ok");
    const std::vector<sim::Request> checks = server.recorder().with_path("/check");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].header("Cookie"), "skey=@Ab1");
    // Asked for a path that was never requested, the store still gives the cookie, since it was
    // set with Path=/.
    EXPECT_EQ(client.cookies_for(server.base_url() + "/anything"), "skey=@Ab1");
  }
}

// Several threads exchange through one client at the same time, each setting and sending its
// own cookie while the others do the same: the store is shared and locked, never torn.
TEST(CookieSharing, ThreadsExchangingAtOnceEachSendTheirLatestCookie) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  sim::HttpServer server(cookie_setter);
  HttpClient client;
  std::vector<std::thread> threads;
  std::atomic<int> finished{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // The kind of exchange alternates by round and is shifted by thread: in round 0, threads 0
        // and 2 use the simple one while 1 and 3 use the timed one. Both kinds therefore meet on
        // the same store.
        const Way way = (t + round) % 2 == 0 ? Way::Simple : Way::Timed;
        // The name belongs to the thread and the value to the round, for example "t2=v7". As no
        // other thread writes that name, the value just set is the only one the following /check
        // may carry.
        const std::string cookie = "t" + std::to_string(t) + "=v" + std::to_string(round);
        fetch(client, way, server.base_url() + "/set?" + cookie);
        // The query repeats the expected cookie, so each recorded request holds both what was sent
        // and what should have been. They can be compared afterwards whatever order the threads
        // ran in.
        fetch(client, way, server.base_url() + "/check?" + cookie);
      }
      ++finished;
    });
  }
  // The store is read meanwhile too, as the main thread does for the session's cookies.
  while (finished < kThreads) {
    client.cookies_for(server.base_url() + "/");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joining is needed even though all threads have counted themselves finished: destroying a
  // joinable std::thread terminates the program.
  for (std::thread& thread : threads) thread.join();

  const std::vector<sim::Request> checks = server.recorder().with_path("/check");
  ASSERT_EQ(checks.size(), static_cast<std::size_t>(kThreads * kRounds));
  for (const sim::Request& check : checks) {
    // For the query "t2=v7" the name is "t2", and the text from position 3 on, "v7", must be the
    // value of that cookie in the same request.
    const std::string name = check.query().substr(0, check.query().find('='));
    EXPECT_EQ(check.cookie(name), check.query().substr(name.size() + 1)) << check.header_lines();
  }
  // Round 24 is the last of 25, so each thread must have left v24. The order in the store depends
  // on which thread came first, so only the length is compared with this string: four times 6
  // characters plus three separators, 30. Together with the searches below, that leaves no room
  // for old or doubled entries.
  std::string expected;
  for (int t = 0; t < kThreads; ++t) expected += std::string(t ? "; " : "") + "t" + std::to_string(t) + "=v24";
  std::string stored = client.cookies_for(server.base_url() + "/");
  EXPECT_EQ(stored.size(), expected.size()) << stored;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_NE(stored.find("t" + std::to_string(t) + "=v24"), std::string::npos) << stored;
  }
}

// Both clients talk to the same address, so only a store held per client keeps the second one
// empty.
TEST(CookieSharing, StoresOfSeparateClientsAreSeparate) {
  sim::HttpServer server(cookie_setter);
  HttpClient first;
  HttpClient second;
  ASSERT_EQ(first.http_request({server.base_url() + "/set?uin=o123", "", "", "", ""}), "ok");
  EXPECT_EQ(first.cookies_for(server.base_url()), "uin=o123");
  EXPECT_EQ(second.cookies_for(server.base_url()), "");
}

TEST(CookieSharing, TimedCookiesInAndStoreFlag) {
  struct Case {
    const char* cookies_in;
    bool store_cookies;
    const char* server_sees;  // the Cookie header of the exchange
    const char* store_afterwards;
  };
  // Each row starts with old=1 in the store and then receives new=2 from the server. The two
  // settings are independent: cookies_in decides what is sent, store_cookies decides whether the
  // received cookie is kept. In the third row, a and b are sent but do not enter the store, which
  // ends as "old=1; new=2".
  const Case cases[] = {
      {"", true, "old=1", "old=1; new=2"},
      {"", false, "old=1", "old=1"},
      // Cookies given in replace the store's cookies on that exchange.
      {"a=9; b=8", true, "a=9; b=8", "old=1; new=2"},
      {"a=9; b=8", false, "a=9; b=8", "old=1"},
  };
  for (const Case& c : cases) {
    sim::HttpServer server(cookie_setter);
    HttpClient client;
    ASSERT_EQ(client.http_request({server.base_url() + "/set?old=1", "", "", "", ""}), "ok");

    TimedHttpOptions options;
    options.cookies_in = c.cookies_in;
    options.store_cookies = c.store_cookies;
    const TimedHttpReply reply = client.http_request_timed({server.base_url() + "/set?new=2", "", "", "", ""}, options);

    // The received cookie is reported in all four rows, even when it is not stored, so a caller
    // who keeps cookies apart can still get it.
    EXPECT_EQ(reply.cookies_out, "new=2;");
    const std::vector<sim::Request> seen = server.recorder().all();
    ASSERT_EQ(seen.size(), 2u);
    // Index 1 is the timed exchange; index 0 is the request that put old=1 in the store.
    EXPECT_EQ(seen[1].header("Cookie"), c.server_sees) << c.cookies_in << " " << c.store_cookies;
    EXPECT_EQ(client.cookies_for(server.base_url() + "/"), c.store_afterwards)
        << c.cookies_in << " " << c.store_cookies;
  }
}

TEST(CookieSharing, CookiesOutAndHeaderBlock) {
  sim::HttpServer server([](const sim::Request&) {
    sim::Response response = sim::Response::text("ok");
    response.headers.emplace_back("Set-Cookie", "a=1; Path=/; HttpOnly");
    response.headers.emplace_back("Set-Cookie", "b=2");
    return response;
  });
  HttpClient client;
  const TimedHttpReply reply = client.http_request_timed({server.base_url() + "/", "", "", "", ""});
  // Attributes such as Path and HttpOnly are dropped here, and each pair ends with a semicolon and
  // no space. The store's own form differs: "a=1; b=2", with a separator only between pairs. The
  // header block keeps the lines as they were sent, up to and including the empty line.
  EXPECT_EQ(reply.cookies_out, "a=1;b=2;");
  EXPECT_TRUE(reply.header_block.starts_with("HTTP/1.1 200 OK\r\n")) << reply.header_block;
  EXPECT_NE(reply.header_block.find("\r\nSet-Cookie: a=1; Path=/; HttpOnly\r\n"), std::string::npos);
  EXPECT_TRUE(reply.header_block.ends_with("\r\n\r\n"));
  EXPECT_EQ(client.cookies_for(server.base_url() + "/"), "a=1; b=2");
}

// A login reply carries many long cookies; the whole block must come back, not its first 1,024
// bytes.
TEST(CookieSharing, LongHeaderBlockComesBackWhole) {
  // Each padded line has 327 bytes with its line end, six of them 1962. With the skey line of 31
  // and the status line of 17, the block passes 2000 bytes before any other header is counted.
  const std::string padding(300, 'x');
  sim::HttpServer server([&](const sim::Request&) {
    sim::Response response = sim::Response::text("ptuiCB('0','0','','0','登录成功！', 'u');");
    for (int i = 0; i < 6; ++i) {
      response.headers.emplace_back("Set-Cookie", "pad" + std::to_string(i) + "=" + padding + "; Path=/");
    }
    // Added last, so that a block cut short would lose this very cookie, the one a login depends
    // on.
    response.headers.emplace_back("Set-Cookie", "skey=@Zx9; Path=/");
    return response;
  });
  HttpClient client;
  const HttpReply reply = client.http_request_bytes({server.base_url() + "/login", "", "", "", ""});
  EXPECT_GT(reply.header_block.size(), 2000u);
  EXPECT_NE(reply.header_block.find("\r\nSet-Cookie: skey=@Zx9; Path=/\r\n"), std::string::npos);
}

TEST(CookieSharing, Redirects) {
  // Every path except /final redirects and sets the cookie on the redirect itself, so the cookie
  // belongs to the first reply and not to the final page.
  sim::HttpServer server([](const sim::Request& request) {
    if (request.path() == "/final") return sim::Response::text("final page");
    sim::Response moved = sim::Response::text("moved");
    moved.status = 302;
    moved.headers.emplace_back("Location", "/final");
    moved.headers.emplace_back("Set-Cookie", "hop=1; Path=/");
    return moved;
  });
  struct Case {
    bool follow;
    const char* body;
    const char* status_line;
  };
  for (const Case& c :
       {Case{true, "final page", "HTTP/1.1 200 OK\r\n"}, Case{false, "moved", "HTTP/1.1 302 Found\r\n"}}) {
    // A new client for each case, so the hop cookie checked at the end must come from this very
    // exchange.
    HttpClient client;
    TimedHttpOptions options;
    options.follow_redirects = c.follow;
    const TimedHttpReply reply = client.http_request_timed({server.base_url() + "/start", "", "", "", ""}, options);
    // When the redirect is followed, body and header block are those of the last reply: "final
    // page" under a 200 line. Otherwise the caller gets the 302 itself, with its own body.
    EXPECT_EQ(reply.body, c.body);
    EXPECT_TRUE(reply.header_block.starts_with(c.status_line)) << reply.header_block;
    // The redirect's cookie reaches the store either way.
    EXPECT_EQ(client.cookies_for(server.base_url() + "/"), "hop=1");
  }
}

}  // namespace
}  // namespace railmate
