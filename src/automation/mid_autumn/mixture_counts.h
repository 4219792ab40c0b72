#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/definitions.h"
#include "game/item_list_model.h"

namespace railmate {

// Images of the icon list 超级列表框_中秋猜题: the ingredients take 0 … 4 in order.
inline constexpr int kMooncakeImage = 5;
inline constexpr int kBuildingPlanImage = 6;

// What one mixture reply (getMixtureData, doMixture) says. nullopt unless its res is 0 exactly.
struct MixtureCounts {
  std::vector<std::string> ingredients;      // each count, in reply order
  std::optional<std::string> mooncakes;      // null or missing: none
  std::optional<std::string> building_plans; // null or missing: none
};
std::optional<MixtureCounts> read_mixture_counts(std::string_view reply);

// The icon list's items (value: the image): each ingredient "N/1", the mooncakes "N/200", the
// building plans "N/100" from the reply, else from `known_plans` when that is not empty.
std::vector<ListItem> mixture_items(const MixtureCounts& counts, const std::string& known_plans);

// What one friend's rabbit gave (getMoonCake). nullopt unless its res is 0 exactly.
struct RabbitGift {
  std::string mixture_id;                     // without quotes
  std::string amount;                         // without quotes
  std::optional<std::string> building_plans;  // the count of plans now, when the rabbit gave one
};
std::optional<RabbitGift> read_rabbit_gift(std::string_view reply);

// The log lines of a rabbit's gift to the friend `name`: the ingredient when the mixture table
// knows it, and the building plan.
std::vector<std::string> rabbit_gift_lines(const RabbitGift& gift, const std::string& name,
                                           const std::vector<MixtureDef>& mixtures);

}  // namespace railmate
