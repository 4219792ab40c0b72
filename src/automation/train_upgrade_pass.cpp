#include "train_upgrade_pass.h"

#include "train_upgrade.h"

namespace railmate {

int upgrade_trains(GameClient& game, const std::string& tok, const std::vector<TrainRecord>& trains,
                   const std::vector<CarDef>& cars, const TrainUpgradeSwitches& switches, std::string_view kind,
                   PlayEvents& events) {
  const int target = offered_car_index(cars, kind);
  const std::string target_name = target >= 0 ? cars[target].name : std::string();
  int upgraded = 0;
  // Indexed anew each time: an exchange handles events, and what runs then may rebuild the list.
  for (std::size_t i = 0; i < trains.size(); ++i) {
    if (!selected_for_upgrade(trains[i], switches, target_name)) continue;
    const TrainRecord train = trains[i];  // the record outlives a rebuild during its exchange
    if (upgrade_train(game, tok, train, cars, target, events)) ++upgraded;
  }
  return upgraded;
}

}  // namespace railmate
