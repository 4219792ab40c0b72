// Fast mode at full speed: the platform filled in the program's copy (fill_platform_fast) and the
// train dispatched, one train after the other with no pause between the sends (send interval 0),
// against the simulated game. Each repetition sends 200 trains that are home; the rate is
// items_per_second (dispatches per second, wall time).

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "large_player.h"

#include "automation/passenger_loading.h"
#include "automation/train_dispatch.h"
#include "core/text.h"

namespace {

using namespace railmate;

constexpr int kDispatchesPerRepetition = 200;
constexpr int kRepetitions = 5;

// Enough route trains that more than 1,000 are home; the plain world's trips take an hour and
// more, so a sent train does not come back during the run.
sim::WorldOptions world() {
  sim::WorldOptions options;
  options.route_trains = 3000;
  options.friends = 100;
  options.houses = 40;
  options.demo = false;
  return options;
}

struct FastPlay {
  FastPlay() {
    rebuild_train_list(large.account.game(), large.account.player(), large.tables.car_defs, false, false, large.names(),
                       list);
    const int64_t now = unix_now(large.engine.clock()) + large.account.player().clock_offset;
    for (TrainRecord& train : list.trains) {
      if (train.arr_or == "null" && train.arr_here != "null" && text_to_number(train.arr_here) <= now) {
        ready.push_back(&train);
      }
    }
  }

  bench::LargePlayer large{world()};
  TrainList list;
  std::vector<TrainRecord*> ready;
  std::size_t next = 0;
  std::mt19937 random{42};
};

void BM_FastDispatch(benchmark::State& state) {
  static FastPlay play;
  PlayerState& player = play.large.account.player();
  AccountSession& account = play.large.account;
  DispatchContext context{account.game(), player.data, account.tables(), account.play_state(), account.events()};
  GameClient& game = account.game();
  const int32_t sent_before = game.session().sent_count;
  for (auto _ : state) {
    if (play.next >= play.ready.size()) {
      state.SkipWithError("no train is home any more");
      break;
    }
    TrainRecord& train = *play.ready[play.next++];
    fill_platform_fast(train.capacity, play.large.houses, player.data, play.random);
    dispatch_train(context, train);
  }
  const int32_t sent = game.session().sent_count - sent_before;
  if (sent != static_cast<int32_t>(state.iterations())) {
    state.SkipWithError(("the game accepted only " + std::to_string(sent) + " dispatches").c_str());
  }
  state.SetItemsProcessed(sent);
  state.counters["ready_trains"] = static_cast<double>(play.ready.size());
  bench::report_peak_memory(state);
}
BENCHMARK(BM_FastDispatch)
    ->Iterations(kDispatchesPerRepetition)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return railmate::bench::run_benchmarks(argc, argv); }
