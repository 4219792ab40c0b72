// The engine's retry loops on the real clock: a stop requested while they back off ends them at
// once, without further requests.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>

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
    QTimer::singleShot(kStopAfter, &engine, [this] { engine.stop().request(); });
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
};

TEST_F(StopDuringRetries, GameCallReturnsPromptlyWithoutAReply) {
  engine.game().session().game_base_url = server.base_url();
  GameRequest request;
  request.name = "TestAction";
  request.pause_us = 1'000;
  std::optional<std::string> reply = "not yet";
  const auto ran_on = ran_on_after_stop([&] { reply = engine.game().game_call(request); });
  EXPECT_EQ(reply, std::nullopt);
  EXPECT_LT(ran_on, kPrompt);
  EXPECT_LT(answered.load(), 20);  // backed off, never spun
  const int before = answered.load();
  EXPECT_EQ(engine.game().game_call(request), std::nullopt);
  EXPECT_EQ(answered.load(), before);
}

TEST_F(StopDuringRetries, OpenidLoopReturnsPromptly) {
  bool opened = true;
  const auto ran_on = ran_on_after_stop([&] { opened = engine.game().open_credentials(); });
  EXPECT_FALSE(opened);
  EXPECT_LT(ran_on, kPrompt);
  EXPECT_LT(answered.load(), 20);
}

}  // namespace
}  // namespace railmate
