// The retry loops on the real clock: the program's stop, or the end of the account's session,
// requested while they back off ends them at once, without further requests.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>

#include "engine/account_connection.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "http_server.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/game_client.h"

namespace railmate {
namespace {

using namespace std::chrono_literals;
using testing_support::MemoryKeyring;
using testing_support::RecordingFrontEnd;

constexpr auto kStopAfter = 2000ms;  // the back-off is in pauses of a second or more by then
constexpr auto kPrompt = 500ms;

// Every request is answered with nothing, so every loop retries until stopped.
class StopDuringRetries : public testing::Test {
 protected:
  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << "[railmate]\nqzone_app_support=" << server.base_url() << "\n";
    return file;
  }

  // Runs `loop`, requesting the stop after kStopAfter; how long the loop ran on after it.
  template <typename Loop>
  std::chrono::steady_clock::duration ran_on_after_stop(Loop loop) {
    return ran_on_after(loop, [this] { engine.stop().request(); });
  }
  template <typename Loop, typename Stop>
  std::chrono::steady_clock::duration ran_on_after(Loop loop, Stop stop) {
    QTimer::singleShot(kStopAfter, &engine, stop);
    const auto start = std::chrono::steady_clock::now();
    loop();
    return std::chrono::steady_clock::now() - start - kStopAfter;
  }

  std::atomic<int> answered{0};
  sim::HttpServer server{[this](const sim::Request&) {
    ++answered;
    return sim::Response::text("", "text/plain");
  }};
  QTemporaryDir dir;
  RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::System, std::make_unique<MemoryKeyring>(false)};
  AccountSession account{engine, LoggedInAccount{"10001", "12345", server.base_url()},
                         std::make_unique<AccountConnection>(engine.clock(), engine.stop())};
};

TEST_F(StopDuringRetries, GameCallReturnsPromptlyWithoutAReply) {
  GameRequest request;
  request.name = "TestAction";
  request.pause_us = 1'000;
  std::optional<std::string> reply = "not yet";
  const auto ran_on = ran_on_after_stop([&] { reply = account.game().game_call(request); });
  EXPECT_EQ(reply, std::nullopt);
  EXPECT_LT(ran_on, kPrompt);
  EXPECT_LT(answered.load(), 20);  // backed off, never spun
  const int before = answered.load();
  EXPECT_EQ(account.game().game_call(request), std::nullopt);
  EXPECT_EQ(answered.load(), before);
}

TEST_F(StopDuringRetries, EndingTheAccountEndsItsLoopsButNotTheProgram) {
  GameRequest request;
  request.name = "TestAction";
  request.pause_us = 1'000;
  std::optional<std::string> reply = "not yet";
  const auto ran_on = ran_on_after([&] { reply = account.game().game_call(request); },
                                   [this] { account.end(SessionEndReason::SwitchedUser); });
  EXPECT_EQ(reply, std::nullopt);
  EXPECT_LT(ran_on, kPrompt);
  EXPECT_FALSE(engine.stop().requested());
  EXPECT_TRUE(front_end.end_codes.empty());
}

TEST_F(StopDuringRetries, OpenidLoopReturnsPromptly) {
  bool opened = true;
  const auto ran_on = ran_on_after_stop([&] { opened = account.game().open_credentials(); });
  EXPECT_FALSE(opened);
  EXPECT_LT(ran_on, kPrompt);
  EXPECT_LT(answered.load(), 20);
}

}  // namespace
}  // namespace railmate
