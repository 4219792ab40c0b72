// The game state of a large player: the train list and every table redrawn as the play loop does
// it (5,000 route trains, 1,000 friends), the route details fetched from the simulated game, and
// how applying route details grows with the number of trains. Wall time; peak memory as the
// counter peak_rss_mb.

#include <benchmark/benchmark.h>

#include <string>

#include "large_player.h"

#include "automation/game_tables.h"
#include "automation/route_details.h"

namespace {

using namespace railmate;

constexpr int kRouteTrains = 5000;
constexpr int kFriends = 1000;
constexpr int kHouses = 200;

sim::WorldOptions world() {
  sim::WorldOptions options;
  options.route_trains = kRouteTrains;
  options.friends = kFriends;
  options.houses = kHouses;
  return options;
}

using bench::LargePlayer;

LargePlayer& player() {
  static LargePlayer instance(world());
  return instance;
}

void BM_TrainListAndTables(benchmark::State& state) {
  LargePlayer& large = player();
  TrainList list;
  const RouteNames names = large.names();
  rebuild_train_list(large.account.game(), large.account.player(), large.tables.car_defs, true, true, names, list);
  GameTables tables;
  TablesContext context{large.account.game(),
                        large.account.player(),
                        large.tables,
                        large.houses,
                        list,
                        names,
                        true,
                        TrainUpgradeSwitches{},
                        "",
                        {},
                        large.account.events()};
  for (auto _ : state) {
    rebuild_train_list(large.account.game(), large.account.player(), large.tables.car_defs, true, false, names, list);
    refresh_tables(context, tables);
  }
  if (tables.trains.size() < kRouteTrains || large.friends.friends.size() != kFriends) {
    state.SkipWithError("the simulated player has not the expected size");
  }
  bench::report_peak_memory(state);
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
  list.trains = build_train_list(large.account.player().data.local_trains, large.account.player().data.route_trains,
                                 large.tables.car_defs);
  for (auto _ : state) fetch_route_details(large.account.game(), large.account.player(), large.names(), list);
  if (list.route_details.size() < kRouteTrains / 2) state.SkipWithError("too few route details");
  bench::report_peak_memory(state);
}
BENCHMARK(BM_FetchRouteDetails)
    ->Arg(kRouteTrains)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The route details of every batch read and named, as the start does it with the friends table
// (1,000 friends); the replies are fetched once beforehand, so only the client's work counts.
void BM_NameRouteDetails(benchmark::State& state) {
  LargePlayer& large = player();
  std::vector<std::string> replies;
  for (const std::string& batch : large.account.player().train_id_batches) {
    if (batch.empty()) continue;
    replies.push_back(
        large.account.game().game_call(train_details_request(large.account.player().data.tok, batch)).value_or(""));
  }
  const RouteNames names = large.names();
  std::size_t routes = 0;
  for (auto _ : state) {
    const RouteNamer namer{names.friends, names.own_fbuid, names.own_name};
    routes = 0;
    for (const std::string& reply : replies) {
      if (const auto details = route_details_of_reply(reply, namer)) routes += details->size();
    }
  }
  if (routes < kRouteTrains / 2 || names.friends.size() != kFriends) state.SkipWithError("too few routes or friends");
  state.counters["routes"] = static_cast<double>(routes);
}
BENCHMARK(BM_NameRouteDetails)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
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

int main(int argc, char** argv) { return railmate::bench::run_benchmarks(argc, argv); }
