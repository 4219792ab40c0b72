#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/activity_log.h"
#include "core/clock.h"
#include "engine/account_connection.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "http_server.h"
#include "memory_keyring.h"
#include "recording_front_end.h"
#include "session/game_client.h"
#include "session/session.h"

namespace railmate::testing_support {

inline constexpr const char* kOpenInfoPath = "/cgi-bin/appstage/userapp_getopeninfo.cgi";

// One loopback server playing the application-support server and the game server. The
// application-support server hands out openid "OID" and openkey "KEY1", "KEY2", … (a reply
// of `open_info_replies` is served first when queued); the start page gives fbuid 77 and the
// token "a|b|c"; game requests are answered from `game_replies` in order, then {"res":0};
// paths given to serve() always get their fixed reply. The account's session (QQ 10001) runs on
// the engine's manual clock.
class LoopbackGameFixture : public testing::Test {
 protected:
  LoopbackGameFixture() {
    session.openid = "OID";
    session.openkey = "KEY0";
    session.fbuid = "77";
    session.fbtok = "a|b|c";
    session.game_base_url = server.base_url();
  }

  void queue_game_reply(std::string reply) { queue_game_response(sim::Response::json(std::move(reply))); }
  // A reply as the server is to send it: in pieces, cut short, a redirect, no reply at all.
  void queue_game_response(sim::Response response) {
    std::lock_guard lock(mutex_);
    game_replies_.push_back(std::move(response));
  }
  void queue_open_info_reply(std::string reply) {
    std::lock_guard lock(mutex_);
    open_info_replies_.push_back(std::move(reply));
  }
  // A fixed reply for every request to `path`.
  void serve(std::string path, std::string body) {
    std::lock_guard lock(mutex_);
    files_[std::move(path)] = std::move(body);
  }
  void set_start_page(std::string page) {
    std::lock_guard lock(mutex_);
    start_page_ = std::move(page);
  }

  std::vector<sim::Request> requests(std::string_view path) { return server.recorder().with_path(path); }

  // Runs on the server's thread as each game request arrives, before it is answered.
  void on_game_request(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    game_request_hook_ = std::move(hook);
  }

  // Log lines oldest first, after the lines queued by other threads have arrived.
  std::vector<std::string> log_lines() {
    QCoreApplication::processEvents();
    auto lines = log.lines();
    std::reverse(lines.begin(), lines.end());
    for (std::string& line : lines) line = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    return lines;
  }

  // The configuration points the application-support and game servers at `server`.
  std::filesystem::path settings_file() {
    const std::filesystem::path file = settings_dir_.filePath("train_config.ini").toStdString();
    std::ofstream(file) << "[railmate]\nqzone_app_support=" << server.base_url()
                        << "\ngame_static=http://static.invalid\n";
    return file;
  }

 private:
  sim::Response handle(const sim::Request& request) {
    std::lock_guard lock(mutex_);
    if (const auto file = files_.find(request.path()); file != files_.end()) return sim::Response::json(file->second);
    if (request.path() == kOpenInfoPath) {
      if (!open_info_replies_.empty()) {
        std::string reply = std::move(open_info_replies_.front());
        open_info_replies_.pop_front();
        return sim::Response::text(reply);
      }
      return sim::Response::text(R"({"ret":0,"openid":"OID","openkey":"KEY)" + std::to_string(++keys_issued_) +
                                 R"(","nickname":"x"})");
    }
    if (request.path() == "/") return sim::Response::text(request.target == "/?act=banner" ? "banner" : start_page_);
    if (request.path().starts_with("/traindb/") && game_request_hook_) game_request_hook_();
    if (request.path().starts_with("/traindb/") && !game_replies_.empty()) {
      sim::Response reply = std::move(game_replies_.front());
      game_replies_.pop_front();
      return reply;
    }
    return sim::Response::json(R"({"res":0})");
  }

  std::mutex mutex_;
  std::deque<sim::Response> game_replies_;
  std::deque<std::string> open_info_replies_;
  std::map<std::string, std::string> files_;
  std::string start_page_ = R"(<embed flashvars="my_fbuid=77&access_token=a%7Cb%7Cc&v=1">)";
  int keys_issued_ = 0;
  std::function<void()> game_request_hook_;
  QTemporaryDir settings_dir_;

 protected:
  sim::HttpServer server{[this](const sim::Request& request) { return handle(request); }};
  RecordingFrontEnd front_end;
  Engine engine{settings_file(), front_end, ClockKind::Manual, std::make_unique<MemoryKeyring>(false)};
  ManualClock& clock = static_cast<ManualClock&>(engine.clock());
  AccountSession account{engine, LoggedInAccount{"10001", "12345", server.base_url()},
                         std::make_unique<AccountConnection>(engine.clock(), engine.stop())};
  ActivityLog& log = account.log();
  GameClient& game = account.game();
  Session& session = game.session();
};

}  // namespace railmate::testing_support
