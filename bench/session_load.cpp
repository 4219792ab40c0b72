// The program's side of a session start: parsing and storing a large player's data (5,000
// route trains, 1,000 buildings) and the four definition files, from text and over loopback
// against the simulated game. Peak memory is reported as the counter peak_rss_mb.

#include <benchmark/benchmark.h>

#include <string>

#include "large_game_site.h"

#include "game/definition_files.h"
#include "game/definitions_loader.h"
#include "game/player_data_loader.h"

namespace {

using namespace railmate;

constexpr int kRouteTrains = 5000;
constexpr int kHouses = 999;  // with the station: 1,000 buildings

sim::WorldOptions large_world() {
  sim::WorldOptions options;
  options.route_trains = kRouteTrains;
  options.houses = kHouses;
  return options;
}

// Built on the first call and shared by the benchmarks that ask for it; whichever calls first pays
// for setting up the site.
bench::LargeGameSite& site() {
  static bench::LargeGameSite instance(large_world());
  return instance;
}

void BM_ParseAndStorePlayerData(benchmark::State& state) {
  // Fetched once before the loop, so the network stays out of the timing and each pass parses the
  // same text.
  const std::string reply = site().account.game().game_call(my_data_list_request()).value_or("");
  PlayerState player;
  for (auto _ : state) {
    ParsedPlayerData parsed = parse_player_data(reply);
    // Moves the parsed data instead of copying it; parsed is new in each pass, so freeing what is
    // left of it is timed too.
    apply_player_data(player.data, std::move(parsed.data));
    player.train_id_batches = train_id_batches(player.data.route_trains, random_batch_size);
    benchmark::DoNotOptimize(player);
  }
  // Buildings must come to 999 + 1 = 1,000. As player is kept between passes, the check also shows
  // that applying a reply replaces the old data: if it were appended, two passes would leave
  // 10,000 trains.
  if (player.data.route_trains.size() != kRouteTrains || player.data.buildings.size() != kHouses + 1) {
    state.SkipWithError("the simulated player has not the expected size");
  }
  state.counters["reply_kb"] = static_cast<double>(reply.size()) / 1024.0;
  bench::report_peak_memory(state);
}
BENCHMARK(BM_ParseAndStorePlayerData)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadPlayerDataOverLoopback(benchmark::State& state) {
  PlayerState player;
  for (auto _ : state) {
    // Times the request, the simulated game's answer and the storing together. The levels table is
    // passed empty, so no definitions need loading first.
    if (load_player_data(site().account.game(), {}, player) != LoadOutcome::Loaded) {
      state.SkipWithError("player data not loaded");
    }
  }
  bench::report_peak_memory(state);
}
BENCHMARK(BM_LoadPlayerDataOverLoopback)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseDefinitionFiles(benchmark::State& state) {
  // The texts are taken before the loop, which leaves only the parsing in the timing.
  const std::string cars = *sim::definition_file("car_defs");
  const std::string levels = *sim::definition_file("levels");
  const std::string industries = *sim::definition_file("industry_node_defs");
  const std::string mixtures = *sim::definition_file("midautumn_defs");
  DefinitionTables tables;
  for (auto _ : state) {
    tables.car_defs = parse_car_defs(cars);
    // The list of train kinds is not kept, so DoNotOptimize stops the compiler from dropping the
    // work. It is made from car_defs and has to follow that parse.
    benchmark::DoNotOptimize(offered_train_kinds(tables.car_defs, ""));
    tables.levels = parse_levels(levels);
    tables.industry_node_defs = parse_industry_node_defs(industries);
    tables.mixture_defs = parse_mixture_defs(mixtures);
  }
  // Looks at the tables of the last pass; an empty one would mean the times say nothing about real
  // parsing.
  if (tables.car_defs.empty() || tables.levels.empty() || tables.industry_node_defs.empty() ||
      tables.mixture_defs.empty()) {
    state.SkipWithError("a definition table came out empty");
  }
  state.counters["files_kb"] =
      static_cast<double>(cars.size() + levels.size() + industries.size() + mixtures.size()) / 1024.0;
  bench::report_peak_memory(state);
}
BENCHMARK(BM_ParseDefinitionFiles)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadDefinitionsOverLoopback(benchmark::State& state) {
  DefinitionTables tables;
  TrainKindChoice kinds;
  // The counterpart of BM_ParseDefinitionFiles with the fetching included. The same tables are
  // passed in each time, so replacing the previous contents is part of the cost from the second
  // pass on.
  for (auto _ : state) load_definitions(site().account.game(), "", tables, kinds);
  if (tables.car_defs.empty() || tables.mixture_defs.empty()) state.SkipWithError("a definition table came out empty");
  bench::report_peak_memory(state);
}
BENCHMARK(BM_LoadDefinitionsOverLoopback)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return railmate::bench::run_benchmarks(argc, argv); }
