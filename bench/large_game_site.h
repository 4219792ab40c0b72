#pragma once

// What the benchmarks of a large player share: a simulated game site on a free loopback port
// and an engine whose game session is open on it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/front_end.h"
#include "credentials.h"
#include "engine/account_connection.h"
#include "engine/account_session.h"
#include "engine/engine.h"
#include "game/game_server.h"
#include "http_server.h"
#include "session/game_client.h"

namespace railmate::bench {

class SilentFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string&) override {}
  bool ask_yes_no(const std::string&, bool unattended_answer) override { return unattended_answer; }
  std::optional<std::string> ask_picture_code(const std::string&) override { return std::nullopt; }
  void open_address(const std::string&) override {}
  void end_program(int) override {}
};

// The game site of `world`, with the application-support request answered from the same
// credential registry, and the demo account's session open on it. `account_settings` are lines of the
// demo account's section of the settings file ("Time=0\n").
struct LargeGameSite {
  explicit LargeGameSite(const sim::WorldOptions& world, ClockKind clock = ClockKind::System,
                         std::string account_settings = {})
      : game("qzone", world, credentials, sim::GameSecrets{"Rm7kQ2vX9pL", "k8Lm3Np0Q"}, refusals),
        server([this](const sim::Request& request) {
          if (request.path() == "/cgi-bin/appstage/userapp_getopeninfo.cgi") {
            const auto issued = credentials.issue("10001");
            return sim::Response::json(R"({"ret":0,"openid":")" + issued.openid + R"(","openkey":")" + issued.openkey +
                                       "\"}");
          }
          return game.handle(request, std::nullopt).value_or(sim::Response::text("", "text/plain"));
        }),
        clock_kind(clock),
        account_section(std::move(account_settings)) {
    game.set_static_base(server.base_url());  // the Referer the configuration gives
    account.game().open_credentials();
  }

  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << "[railmate]\nqzone_app_support=" << server.base_url()
                        << "\ngame_static=" << server.base_url() << "\n[10001]\n"
                        << account_section;
    return file;
  }

  sim::CredentialRegistry credentials;
  sim::RefusalRecord refusals;
  sim::GameServer game;
  sim::HttpServer server;
  QTemporaryDir dir;
  SilentFrontEnd front_end;
  ClockKind clock_kind;
  std::string account_section;
  Engine engine{settings_file(), front_end, clock_kind};
  AccountSession account{engine, LoggedInAccount{"10001", "", server.base_url()},
                         std::make_unique<AccountConnection>(engine.clock(), engine.stop())};
};

// The large player of the session-start figures: 5,000 route trains, 1,000 friends, 300 houses,
// the plain world's trips.
inline sim::WorldOptions large_player_world() {
  sim::WorldOptions world;
  world.route_trains = 5000;
  world.friends = 1000;
  world.houses = 300;
  world.demo = false;
  return world;
}

inline void report_peak_memory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The benchmarks' main: the HTTP client waits in the event loop of the calling thread.
inline int run_benchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace railmate::bench
