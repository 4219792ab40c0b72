// The program's side of a session start: parsing and storing a large player's data (5,000
// route trains, 1,000 buildings) and the four definition files, from text and over loopback
// against the simulated game. Peak memory is reported as the counter peak_rss_mb.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "core/front_end.h"
#include "credentials.h"
#include "engine/engine.h"
#include "game/definition_files.h"
#include "game/definitions_loader.h"
#include "game/game_server.h"
#include "game/player_data_loader.h"
#include "http_server.h"
#include "session/game_client.h"

namespace {

using namespace railmate;

constexpr int kRouteTrains = 5000;
constexpr int kHouses = 999;  // with the station: 1,000 buildings

class SilentFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string&) override {}
  bool ask_yes_no(const std::string&, bool unattended_answer) override { return unattended_answer; }
  std::optional<std::string> ask_picture_code(const std::string&) override { return std::nullopt; }
  void open_address(const std::string&) override {}
  void end_program(int) override {}
};

// A game site of a large player on a free loopback port, with the application-support request
// answered from the same credential registry.
struct LargeSite {
  LargeSite()
      : game("qzone", world(), credentials, sim::GameSecrets{"Rm7kQ2vX9pL", "k8Lm3Np0Q"}),
        server([this](const sim::Request& request) {
          if (request.path() == "/cgi-bin/appstage/userapp_getopeninfo.cgi") {
            const auto issued = credentials.issue("10001");
            return sim::Response::json(R"({"ret":0,"openid":")" + issued.openid + R"(","openkey":")" + issued.openkey +
                                       "\"}");
          }
          return game.handle(request, std::nullopt).value_or(sim::Response::text("", "text/plain"));
        }) {
    game.set_static_base(server.base_url());  // the Referer the configuration gives
    Session& session = engine.game().session();
    session.qq = "10001";
    session.game_base_url = server.base_url();
    engine.game().open_credentials();
  }

  std::filesystem::path settings_file() {
    const std::filesystem::path file = dir.filePath("train_config.ini").toStdString();
    std::ofstream(file) << "[railmate]\nqzone_app_support=" << server.base_url()
                        << "\ngame_static=" << server.base_url() << "\n";
    return file;
  }

  static sim::WorldOptions world() {
    sim::WorldOptions options;
    options.route_trains = kRouteTrains;
    options.houses = kHouses;
    return options;
  }

  sim::CredentialRegistry credentials;
  sim::GameServer game;
  sim::HttpServer server;
  QTemporaryDir dir;
  SilentFrontEnd front_end;
  Engine engine{settings_file(), front_end};
};

LargeSite& site() {
  static LargeSite instance;
  return instance;
}

void report_peak_memory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ParseAndStorePlayerData(benchmark::State& state) {
  const std::string reply = site().engine.game().game_call(my_data_list_request()).value_or("");
  PlayerState player;
  for (auto _ : state) {
    ParsedPlayerData parsed = parse_player_data(reply);
    apply_player_data(player.data, std::move(parsed.data));
    player.train_id_batches = train_id_batches(player.data.route_trains, random_batch_size);
    benchmark::DoNotOptimize(player);
  }
  if (player.data.route_trains.size() != kRouteTrains || player.data.buildings.size() != kHouses + 1) {
    state.SkipWithError("the simulated player has not the expected size");
  }
  state.counters["reply_kb"] = static_cast<double>(reply.size()) / 1024.0;
  report_peak_memory(state);
}
BENCHMARK(BM_ParseAndStorePlayerData)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadPlayerDataOverLoopback(benchmark::State& state) {
  PlayerState player;
  for (auto _ : state) {
    if (load_player_data(site().engine.game(), {}, player) != LoadOutcome::Loaded) {
      state.SkipWithError("player data not loaded");
    }
  }
  report_peak_memory(state);
}
BENCHMARK(BM_LoadPlayerDataOverLoopback)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseDefinitionFiles(benchmark::State& state) {
  const std::string cars = *sim::definition_file("car_defs");
  const std::string levels = *sim::definition_file("levels");
  const std::string industries = *sim::definition_file("industry_node_defs");
  const std::string mixtures = *sim::definition_file("midautumn_defs");
  DefinitionTables tables;
  for (auto _ : state) {
    tables.car_defs = parse_car_defs(cars);
    benchmark::DoNotOptimize(offered_train_kinds(tables.car_defs, ""));
    tables.levels = parse_levels(levels);
    tables.industry_node_defs = parse_industry_node_defs(industries);
    tables.mixture_defs = parse_mixture_defs(mixtures);
  }
  if (tables.car_defs.empty() || tables.levels.empty() || tables.industry_node_defs.empty() ||
      tables.mixture_defs.empty()) {
    state.SkipWithError("a definition table came out empty");
  }
  state.counters["files_kb"] =
      static_cast<double>(cars.size() + levels.size() + industries.size() + mixtures.size()) / 1024.0;
  report_peak_memory(state);
}
BENCHMARK(BM_ParseDefinitionFiles)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadDefinitionsOverLoopback(benchmark::State& state) {
  DefinitionTables tables;
  TrainKindChoice kinds;
  for (auto _ : state) load_definitions(site().engine.game(), "", tables, kinds);
  if (tables.car_defs.empty() || tables.mixture_defs.empty()) state.SkipWithError("a definition table came out empty");
  report_peak_memory(state);
}
BENCHMARK(BM_LoadDefinitionsOverLoopback)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The HTTP client waits in the event loop of the calling thread.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
