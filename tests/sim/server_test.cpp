/*
 * Drives the HTTP server over real loopback sockets and compares what the client reads with what
 * the server's recorder kept. A test typically gives the server a handler lambda, sends bytes
 * through a RawClient and then checks both sides. What a handler captures by reference is declared
 * before the server, so it outlives the server that calls it. The tests of Request and Recorder
 * open no socket and fill in the objects by hand. Where timing matters, a short limit is set
 * against a longer delay, so a blocked server shows up as a late or missing reply.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "http_server.h"
#include "raw_http_client.h"

using namespace std::chrono_literals;
using simtest::RawClient;
using simtest::RawReply;

namespace {

sim::Response plain(std::string body) { return sim::Response::text(std::move(body), "text/plain"); }

TEST(HttpServer, RecordsTheRequestAsSentBeforeTheHandlerRuns) {
  std::size_t recorded_when_handled = 0;
  // The handler needs the server's recorder, but the server does not exist yet when the lambda is
  // written. The pointer is filled in right after construction and before the first request goes
  // out, so the handler does not see it null.
  sim::HttpServer* self = nullptr;
  sim::HttpServer server([&](const sim::Request&) {
    recorded_when_handled = self->recorder().size();
    return plain("ok");
  });
  self = &server;

  // The explicit length keeps the bytes after the embedded NUL, where a plain C string would end
  // at "a=1". Eight bytes are spelled out and the literal's own terminating NUL is the ninth,
  // matching the Content-Length of 9 below.
  std::string body("a=1\0\xff\r\nb", 9);
  RawClient client(server.port());
  auto reply = client.exchange(
      "post /traindb/MyDataList?x=%41 HTTP/1.1\r\nHost: 127.0.0.1\r\nreferer: http://r/\r\n"
      "X-Zed: 2\r\nX-Alpha: 1\r\nContent-Length: 9\r\n\r\n" +
      body);

  ASSERT_EQ(reply.outcome, RawReply::Outcome::Answered);
  // The count was taken inside the handler; a server that recorded after handling would have shown
  // 0 there.
  EXPECT_EQ(recorded_when_handled, 1u);
  auto all = server.recorder().all();
  ASSERT_EQ(all.size(), 1u);
  const auto& request = all[0];
  // Nothing is normalised on the way in: the lower-case method, the undecoded %41 and the spelling
  // and order of the header names must survive as sent.
  EXPECT_EQ(request.method, "post");
  EXPECT_EQ(request.target, "/traindb/MyDataList?x=%41");
  EXPECT_EQ(request.version, "HTTP/1.1");
  EXPECT_EQ(request.header_lines(),
            "Host: 127.0.0.1\r\nreferer: http://r/\r\nX-Zed: 2\r\nX-Alpha: 1\r\nContent-Length: 9\r\n");
  EXPECT_EQ(request.body, body);
  // The path is compared without its query, and as a whole: "/traindb" is a prefix of the recorded
  // path and still finds nothing.
  EXPECT_EQ(server.recorder().with_path("/traindb/MyDataList").size(), 1u);
  EXPECT_TRUE(server.recorder().with_path("/traindb").empty());
}

// A repeated name keeps its own place among the others, whether sent in a different case or with
// no value, and across a chunked body.
TEST(HttpServer, RecordsRepeatedFieldsWhereTheyWereSent) {
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); });
  RawClient client(server.port());
  auto reply = client.exchange(
      "POST /p HTTP/1.1\r\nHost: h\r\nContent-Type: a\r\nAccept-Language: zh-cn\r\ncontent-type: b\r\n"
      "X-Empty:\r\nAccept-Language: en\r\nX-Empty: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
      "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");

  ASSERT_EQ(reply.outcome, RawReply::Outcome::Answered);
  auto all = server.recorder().all();
  ASSERT_EQ(all.size(), 1u);
  // Each field is written back as name, colon, space, value, so "X-Empty:" sent without a space
  // returns with one.
  EXPECT_EQ(all[0].header_lines(),
            "Host: h\r\nContent-Type: a\r\nAccept-Language: zh-cn\r\ncontent-type: b\r\nX-Empty: \r\n"
            "Accept-Language: en\r\nX-Empty: 2\r\nTransfer-Encoding: chunked\r\n");
  // Lookup ignores case and takes the first match, so the later "content-type: b" does not win.
  EXPECT_EQ(all[0].header("content-type"), "a");
  EXPECT_EQ(all[0].body, "abcde");
}

TEST(HttpServer, KeepsTheConnectionAliveAndSetsContentLength) {
  // Numbers the replies, so that "reply 2" proves the handler ran again for the second request,
  // which travels on the same socket as the first.
  int count = 0;
  sim::HttpServer server([&](const sim::Request&) {
    sim::Response response = plain("reply " + std::to_string(++count));
    response.headers.emplace_back("Set-Cookie", "skey=@a; path=/");
    response.headers.emplace_back("Content-Length", "999");  // wrong on purpose: the server's wins
    response.headers.emplace_back("Location", "/next");
    response.headers.emplace_back("Set-Cookie", "uin=o10001; path=/");
    return response;
  });
  RawClient client(server.port());
  for (std::string expected : {"reply 1", "reply 2"}) {
    auto reply = client.exchange(simtest::get_request("/a"));
    ASSERT_EQ(reply.outcome, RawReply::Outcome::Answered);
    EXPECT_EQ(reply.body, expected);
    // The handler's order, a repeated name where it was put.
    EXPECT_EQ(reply.head,
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nSet-Cookie: skey=@a; path=/\r\n"
              "Location: /next\r\nSet-Cookie: uin=o10001; path=/\r\nContent-Length: " +
                  std::to_string(expected.size()) + "\r\n");
  }
}

TEST(HttpServer, EachActionBehavesOnTheWire) {
  struct Case {
    const char* name;
    sim::Response response;
    // Closed and Silent go with status 0, the value RawReply starts with, since no status line was
    // read.
    RawReply::Outcome outcome;
    int status;
  };
  sim::Response close;
  close.action = sim::Response::Action::Close;
  sim::Response silent;
  silent.action = sim::Response::Action::NeverAnswer;
  sim::Response failure = plain("broken");
  failure.status = 500;
  const Case cases[] = {
      {"reply", plain("fine"), RawReply::Outcome::Answered, 200},
      {"close", close, RawReply::Outcome::Closed, 0},
      {"never answer", silent, RawReply::Outcome::Silent, 0},
      {"status 500", failure, RawReply::Outcome::Answered, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps the recorder's count at 1 and stops one case's connection
    // from affecting the next.
    sim::HttpServer server([&](const sim::Request&) { return c.response; });
    RawClient client(server.port());
    // The silent case uses up this whole limit, so it is kept well below the default of 5 seconds.
    auto reply = client.exchange(simtest::get_request("/x"), 400ms);
    EXPECT_EQ(reply.outcome, c.outcome);
    EXPECT_EQ(reply.status, c.status);
    // Holds for the closed and the unanswered request too, as recording does not depend on a
    // reply.
    EXPECT_EQ(server.recorder().size(), 1u);
  }
}

TEST(HttpServer, DelayHoldsTheReplyWithoutBlockingOtherConnections) {
  sim::HttpServer server([](const sim::Request& request) {
    sim::Response response = plain(request.path());
    if (request.path() == "/slow") response.delay_ms = 300;
    return response;
  });
  RawClient slow(server.port()), quick(server.port());
  // The clock starts before the slow request is sent, so its measured time covers at least the
  // full 300 ms delay. If that delay held up the other connection, the quick reply would miss its
  // 250 ms bound.
  auto started = std::chrono::steady_clock::now();
  slow.send(simtest::get_request("/slow"));
  auto quick_reply = quick.exchange(simtest::get_request("/quick"));
  auto quick_time = std::chrono::steady_clock::now() - started;
  auto slow_reply = slow.read_reply();
  auto slow_time = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(quick_reply.body, "/quick");
  EXPECT_LT(quick_time, 250ms);
  EXPECT_EQ(slow_reply.body, "/slow");
  EXPECT_GE(slow_time, 300ms);
}

TEST(HttpServer, AThrowingHandlerGivesStatus500) {
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void, which does not fit a handler.
  sim::HttpServer server([](const sim::Request&) -> sim::Response { throw std::runtime_error("boom"); });
  RawClient client(server.port());
  auto reply = client.exchange(simtest::get_request("/"));
  EXPECT_EQ(reply.status, 500);
}

TEST(HttpServer, AnswersExpectContinueBeforeTheBody) {
  sim::HttpServer server([](const sim::Request& request) { return plain(request.body); });
  RawClient client(server.port());
  // Only the head goes out here; the four body bytes are held back until the interim reply has
  // arrived. That reply has no Content-Length, so read_reply takes it as complete at the blank
  // line, and the next read gets the final reply.
  client.send("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
  auto interim = client.read_reply(1000ms);
  EXPECT_EQ(interim.status, 100);
  auto reply = client.exchange("body");
  EXPECT_EQ(reply.body, "body");
}

TEST(HttpServer, StopsPromptlyAndClosesUnansweredAndIdleConnections) {
  auto server = std::make_unique<sim::HttpServer>([](const sim::Request& request) {
    sim::Response response = plain("idle");
    if (request.path() == "/hang") response.action = sim::Response::Action::NeverAnswer;
    // Far longer than the 2 seconds allowed below, so a stop that waited for pending delays would
    // fail the test.
    if (request.path() == "/late") response.delay_ms = 60'000;
    return response;
  });
  RawClient hanging(server->port()), late(server->port()), idle(server->port());
  hanging.send(simtest::get_request("/hang"));
  late.send(simtest::get_request("/late"));
  ASSERT_EQ(idle.exchange(simtest::get_request("/")).outcome, RawReply::Outcome::Answered);
  while (server->recorder().size() < 3) std::this_thread::yield();

  // Run on another thread so the wait can be bounded. A stop that hung would be reported after 2
  // seconds, but the future's destructor would still wait for it.
  auto stopped = std::async(std::launch::async, [&] { server->stop(); });
  ASSERT_EQ(stopped.wait_for(2s), std::future_status::ready);
  for (RawClient* client : {&hanging, &late, &idle})
    EXPECT_EQ(client->read_reply(2000ms).outcome, RawReply::Outcome::Closed);
  server.reset();  // a second stop from the destructor is harmless
}

TEST(Request, ReadsQueryCookiesAndHeaders) {
  sim::Request request;
  // Covers the decoding rules: %2B becomes a plus sign while a bare plus becomes a space, so p is
  // "AB+c" and sp is "a b". A name without "=" is present with an empty value, unlike a missing
  // one.
  request.target = "/login?u=10001&p=AB%2Bc&u1=http%3A%2F%2Fh%2Fx%3Fpara%3Dizone&flag&sp=a+b";
  // Cookies are looked up across both lines, whatever the case of the header name, and a pair
  // splits at its first "=", so skey keeps "@Xy=1". header() gives the first line alone.
  request.headers = {{"cookie", "uin=o10001; skey=@Xy=1"}, {"Cookie", "pt2=z"}, {"X-One", "1"}};

  struct Case {
    const char* name;
    std::optional<std::string> expected;
  };
  const Case params[] = {{"u", "10001"}, {"p", "AB+c"}, {"u1", "http://h/x?para=izone"},
                         {"flag", ""},   {"sp", "a b"}, {"missing", std::nullopt}};
  for (const auto& c : params) EXPECT_EQ(request.query_param(c.name), c.expected) << c.name;

  EXPECT_EQ(request.path(), "/login");
  EXPECT_EQ(request.cookie("skey"), "@Xy=1");
  EXPECT_EQ(request.cookie("pt2"), "z");
  EXPECT_EQ(request.cookie("kee"), std::nullopt);
  EXPECT_EQ(request.header("x-one"), "1");
  EXPECT_EQ(request.header("Cookie"), "uin=o10001; skey=@Xy=1");
  request.target = "/plain";
  EXPECT_EQ(request.query(), "");
}

TEST(Recorder, KeepsTheNewestRequestsWithinItsLimit) {
  sim::Recorder recorder;
  auto add = [&](const char* target) {
    sim::Request request;
    request.target = target;
    recorder.add(request);
  };
  for (const char* target : {"/1", "/2", "/3", "/4"}) add(target);
  // The bound is set with four requests already held, so it must cover those as well as later
  // ones: of five targets the last three stay, oldest first.
  recorder.keep_at_most(3);
  add("/5");
  std::vector<std::string> kept;
  for (const auto& request : recorder.all()) kept.push_back(request.target);
  EXPECT_EQ(kept, (std::vector<std::string>{"/3", "/4", "/5"}));
}

// The control path trusts only local peers; this is how it tells them.
TEST(Request, KnowsLoopbackPeers) {
  struct Case {
    const char* address;
    bool loopback;
  };
  // The whole 127 range counts, not just 127.0.0.1. The test is on numeric addresses, so the name
  // "localhost" is refused, as is an empty address.
  const Case cases[] = {{"127.0.0.1", true},    {"127.8.9.10", true}, {"::1", true},       {"10.0.0.1", false},
                        {"192.168.1.2", false}, {"", false},          {"localhost", false}};
  for (const auto& c : cases) {
    sim::Request request;
    request.remote_address = c.address;
    EXPECT_EQ(request.from_loopback(), c.loopback) << c.address;
  }
}

TEST(HttpServer, RecordsThePeerAddress) {
  sim::HttpServer server([](const sim::Request&) { return plain("ok"); });
  RawClient client(server.port());
  client.exchange(simtest::get_request("/"));
  ASSERT_EQ(server.recorder().size(), 1u);
  EXPECT_EQ(server.recorder().all()[0].remote_address, "127.0.0.1");
}

}  // namespace
