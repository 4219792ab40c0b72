/*
 * Tests what happens around program start: the hosts file check that may end the program, the
 * reading of the version page, the background version check and the acceptance of an update.
 * Effects on the user are observed through a RecordingFrontEnd, which collects messages, opened
 * addresses and end codes. The background checks run against a local server and report through a
 * callback, so those tests keep the Qt event loop turning in wait_for until the result is there.
 * Both parameterized suites take their cases from small structs with a name for the test output.
 */
#include "login/start_notices.h"

#include "login_test_support.h"

#include "http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace railmate {
namespace {

using testing_support::RecordingFrontEnd;

// A missing file and an empty one are different cases, hence the optional. Both let the program
// run.
struct HostsCase {
  const char* name;
  std::optional<std::string> content;  // nullopt: no file
  bool may_run;
  friend void PrintTo(const HostsCase& c, std::ostream* os) { *os << c.name; }
};

class HostsCheck : public ::testing::TestWithParam<HostsCase> {};

TEST_P(HostsCheck, EndsTheProgramOnlyWhenTheMakerIsBlocked) {
  QTemporaryDir dir;
  const std::filesystem::path hosts = std::filesystem::path(dir.path().toStdString()) / "hosts";
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // hosts_check opens the file. Binary mode keeps the line ends exactly as the case gives them.
  if (GetParam().content) std::ofstream(hosts, std::ios::binary) << *GetParam().content;
  RecordingFrontEnd front_end;

  EXPECT_EQ(hosts_check(front_end, hosts), GetParam().may_run);
  if (GetParam().may_run) {
    EXPECT_TRUE(front_end.messages.empty());
    EXPECT_TRUE(front_end.end_codes.empty());
  } else {
    // The message is compared in full, trailing space included, and shown once. The end code 4
    // goes with it, so a blocked start tells the user why before the program ends.
    EXPECT_EQ(front_end.messages,
              std::vector<std::string>{"请不要闭屏我们的广告! 虽然广告是有些烦人 但是 服务器 费用高昂! "});
    EXPECT_EQ(front_end.end_codes, std::vector<int>{4});
  }
}

// The last cases pin down how the file is searched: as plain text, not line by line as entries.
// The word in a comment line is enough to stop the program, while the same name in capitals is
// not.
INSTANTIATE_TEST_SUITE_P(
    Files, HostsCheck,
    ::testing::Values(HostsCase{"ordinary", "127.0.0.1 localhost\n::1 localhost\n", true},
                      HostsCase{"missing", std::nullopt, true}, HostsCase{"empty", "", true},
                      HostsCase{"blocking_entry", "127.0.0.1 localhost\n0.0.0.0 ad.rq73mod.com\n", false},
                      HostsCase{"word_in_a_comment", "# blocked rq73mod once\n127.0.0.1 localhost\n", false},
                      HostsCase{"case_differs", "0.0.0.0 RQ73MOD.com\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected strings are given for each reply, including those without an update, where
// version_text stays "5.5" and notice is empty.
struct VersionCase {
  const char* name;
  const char* reply;
  bool update;
  const char* version_text;
  const char* notice;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionNoticeFrom : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionNoticeFrom, ReadsTheVersionPage) {
  const VersionNotice notice = version_notice_from(GetParam().reply);
  EXPECT_EQ(notice.update_available, GetParam().update);
  EXPECT_EQ(notice.version_text, GetParam().version_text);
  EXPECT_EQ(notice.notice, GetParam().notice);
}

// Only a reply that reads as a number above the program's version counts: "6.0" does, "2" does
// not. An empty page, zero and HTML all count as no update, so a failing server never produces a
// notice.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionNoticeFrom,
    ::testing::Values(VersionCase{"up_to_date", "2", false, "5.5", ""},
                      VersionCase{"newer", "6.0", true, "5.5(可更新)", "Railmate提醒:   发现新版本! v6.0 beta!"},
                      VersionCase{"no_answer", "", false, "5.5", ""}, VersionCase{"zero", "0", false, "5.5", ""},
                      VersionCase{"not_a_number", "<html>busy</html>", false, "5.5", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Waits, with the event loop running, until `done` or `limit_ms` have passed.
template <typename Predicate>
bool wait_for(Predicate done, int limit_ms = 5000) {
  // Events are processed in slices of at most 20 ms, since a callback that is delivered through
  // the event loop would never arrive if this thread merely slept. The condition is evaluated once
  // more at the end, so one that came true in the last slice still counts.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(VersionCheck, HandsTheResultToTheStartingThread) {
  sim::HttpServer server([](const sim::Request&) { return sim::Response::text("6.0"); });
  // Declared before the check, which holds a reference to it in its callback, so it is destroyed
  // after the check. It has no lock because the callback is expected on this thread, while
  // wait_for processes events.
  std::optional<VersionNotice> result;
  VersionCheck check(server.base_url() + "/maker/version", [&](const VersionNotice& notice) { result = notice; });
  ASSERT_TRUE(wait_for([&] { return result.has_value(); }));
  EXPECT_EQ(result->version_text, "5.5(可更新)");
  EXPECT_EQ(server.recorder().with_path("/maker/version").size(), 1u);
}

TEST(VersionCheck, UnreachablePageMeansNoUpdate) {
  // The inner block starts a server only to obtain a free port and then destroys it, so nothing
  // listens there and the connection fails. The number has to be copied out before the block ends.
  uint16_t closed_port = 0;
  {
    sim::HttpServer gone([](const sim::Request&) { return sim::Response::text(""); });
    closed_port = gone.port();
  }
  std::optional<VersionNotice> result;
  VersionCheck check("http://127.0.0.1:" + std::to_string(closed_port) + "/maker/version",
                     [&](const VersionNotice& notice) { result = notice; });
  // A failed request must still call back; a caller waiting for the answer would otherwise wait
  // without end.
  ASSERT_TRUE(wait_for([&] { return result.has_value(); }));
  EXPECT_FALSE(result->update_available);
  EXPECT_EQ(result->version_text, "5.5");
}

TEST(VersionCheck, AbandonedCheckNeverCallsBack) {
  // The delay of 100 ms leaves time for abandon() to run before the reply arrives.
  sim::HttpServer server([](const sim::Request&) {
    sim::Response slow = sim::Response::text("6.0");
    slow.delay_ms = 100;
    return slow;
  });
  bool called = false;
  VersionCheck check(server.base_url() + "/maker/version", [&](const VersionNotice&) { called = true; });
  check.abandon();
  // Waiting for the request to reach the server shows that the check really was under way. Without
  // this, the test would also pass if nothing had been sent.
  ASSERT_TRUE(wait_for([&] { return server.recorder().size() == 1; }));
  wait_for([] { return false; }, 500);  // well past the reply
  EXPECT_FALSE(called);
}

// Accepting an update ends with code 0, an ordinary end, unlike the 4 used when the hosts check
// stops the program.
TEST(AcceptUpdate, OpensTheDownloadPageAndEnds) {
  RecordingFrontEnd front_end;
  AppConfig config = AppConfig::defaults();
  accept_update(front_end, config);
  EXPECT_EQ(front_end.opened, std::vector<std::string>{config.maker_download});
  EXPECT_EQ(front_end.end_codes, std::vector<int>{0});
}

}  // namespace
}  // namespace railmate
