// The game state of a large player: the train list and every table redrawn as the play loop does
// it (5,000 route trains, 1,000 friends), the route details fetched from the simulated game, and
// how applying route details grows with the number of trains. Wall time; peak memory as the
// counter peak_rss_mb.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "automation/game_tables.h"
#include "automation/train_list.h"
#include "core/front_end.h"
#include "credentials.h"
#include "engine/engine.h"
#include "game/definitions_loader.h"
#include "game/friends_loader.h"
#include "game/game_server.h"
#include "game/houses.h"
#include "game/player_data_loader.h"
#include "http_server.h"
#include "session/game_client.h"

namespace {

using namespace railmate;

constexpr int kRouteTrains = 5000;
constexpr int kFriends = 1000;
constexpr int kHouses = 200;

class SilentFrontEnd final : public FrontEnd {
 public:
  void show_message(const std::string&) override {}
  bool ask_yes_no(const std::string&, bool unattended_answer) override { return unattended_answer; }
  std::optional<std::string> ask_picture_code(const std::string&) override { return std::nullopt; }
  void open_address(const std::string&) override {}
  void end_program(int) override {}
};

// A large player on a simulated game site on a free loopback port, its session open and its
// definitions, player data, friends and houses loaded.
struct LargePlayer {
  LargePlayer()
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
    GameClient& client = engine.game();
    client.session().qq = "10001";
    client.session().game_base_url = server.base_url();
    client.open_credentials();
    load_definitions(client, "", tables, kinds);
    load_player_data(client, tables.levels, engine.player());
    load_friends(client, friends);
    fill_friend_checklist(friends);
    houses = refresh_house_list(client, engine.player().data, tables.industry_node_defs, false, summary).houses;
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
    options.friends = kFriends;
    options.houses = kHouses;
    return options;
  }

  RouteNames names() { return RouteNames{friends.friends, engine.game().session().fbuid, "Me"}; }

  sim::CredentialRegistry credentials;
  sim::GameServer game;
  sim::HttpServer server;
  QTemporaryDir dir;
  SilentFrontEnd front_end;
  Engine engine{settings_file(), front_end};
  DefinitionTables tables;
  TrainKindChoice kinds;
  FriendsState friends{tables.levels};
  PlayerSummary summary;
  std::vector<HouseRecord> houses;
};

LargePlayer& player() {
  static LargePlayer instance;
  return instance;
}

void report_peak_memory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_TrainListAndTables(benchmark::State& state) {
  LargePlayer& large = player();
  TrainList list;
  const RouteNames names = large.names();
  rebuild_train_list(large.engine.game(), large.engine.player(), large.tables.car_defs, true, true, names, list);
  GameTables tables;
  TablesContext context{large.engine.game(),
                        large.engine.player(),
                        large.tables,
                        large.houses,
                        list,
                        large.friends.friends,
                        large.summary,
                        true,
                        TrainUpgradeSwitches{},
                        -1,
                        {}};
  for (auto _ : state) {
    rebuild_train_list(large.engine.game(), large.engine.player(), large.tables.car_defs, true, false, names, list);
    refresh_tables(context, tables);
  }
  if (tables.trains.size() < kRouteTrains || large.friends.friends.size() != kFriends) {
    state.SkipWithError("the simulated player has not the expected size");
  }
  report_peak_memory(state);
}
BENCHMARK(BM_TrainListAndTables)
    ->Arg(kRouteTrains)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_FetchRouteDetails(benchmark::State& state) {
  LargePlayer& large = player();
  TrainList list;
  list.trains = build_train_list(large.engine.player().data.local_trains, large.engine.player().data.route_trains,
                                 large.tables.car_defs);
  for (auto _ : state) fetch_route_details(large.engine.game(), large.engine.player(), large.names(), list);
  if (list.route_details.size() < kRouteTrains / 2) state.SkipWithError("too few route details");
  report_peak_memory(state);
}
BENCHMARK(BM_FetchRouteDetails)
    ->Arg(kRouteTrains)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// n route trains, every other route with two trains, details in reverse order: each train looks
// for the first unused detail of its route.
void BM_ApplyRouteDetails(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::vector<TrainRecord> trains(n);
  std::vector<RouteDetail> details;
  for (int i = 0; i < n; ++i) trains[i].oid = 1000 + i / 2;
  for (int i = n - 1; i >= 0; --i)
    details.push_back(RouteDetail{std::to_string(1000 + i / 2), "[ ]", "null", "[ ]", ""});
  for (auto _ : state) {
    apply_route_details(trains, details);
    benchmark::DoNotOptimize(trains.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ApplyRouteDetails)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMicrosecond)->Complexity();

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
