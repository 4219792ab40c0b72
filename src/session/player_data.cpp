#include "player_data.h"

#include <charconv>
#include <limits>
#include <random>

namespace railmate {

void apply_player_data(PlayerData& target, PlayerData loaded) {
  // The kept fields move into loaded first, because the last line replaces the whole target.
  loaded.platform_wanted = std::move(target.platform_wanted);
  loaded.powerTime = target.powerTime;
  loaded.resumePowerTime = target.resumePowerTime;
  loaded.maxPower = target.maxPower;
  target = std::move(loaded);
}

std::vector<std::string> train_id_batches(const std::vector<RouteTrain>& trains,
                                          const std::function<int()>& next_batch_size) {
  std::vector<std::string> batches;
  int in_batch = 0;
  int batch_size = 0;
  for (const RouteTrain& train : trains) {
    if (batches.empty() || in_batch >= batch_size) {
      batches.emplace_back();
      in_batch = 0;
      batch_size = next_batch_size();
    }
    std::string& batch = batches.back();
    if (in_batch > 0) batch += ',';
    char digits[std::numeric_limits<int32_t>::digits10 + 2];
    batch.append(digits, std::to_chars(digits, digits + sizeof digits, train.oid).ptr);
    ++in_batch;
  }
  return batches;
}

int random_batch_size() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(1000, 2000)(generator);
}

}  // namespace railmate
