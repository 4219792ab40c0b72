#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collection_kind.h"

namespace railmate {

// One kind of the fixed collection catalogue.
struct CollectionCatalogueEntry {
  int set;  // 0 城市之家, 1 动物乐园, 2 中国风, 3 动画总动员
  const char* name;
  int tier;           // 1, 2 or 3: four, three and two kinds per set
  const char* codes;  // passenger codes as ",code," pieces
  const char* key;    // member of hasCollect's items that holds the count
  int32_t goal;       // cards that complete the kind
};

constexpr int kCollectionSets = 4;
const std::array<CollectionCatalogueEntry, 36>& collection_catalogue();
// 城市之家, 动物乐园, 中国风, 动画总动员: also the names of the settings that switch gathering on.
const std::array<const char*, kCollectionSets>& collection_set_names();

// The collecting power: the maximum, the server time from which it accumulates and the seconds
// per point (the game sends minutes).
struct CollectingPower {
  int32_t maxPower = 0;
  int64_t powerTime = 0;
  int32_t resumePowerTime = 0;
};

// What a hasCollect reply says. Texts are JSON texts as sent ("null" for a missing member).
struct HasCollectReply {
  CollectingPower power;
  std::array<std::string, kCollectionSets> has;  // times each set has been completed
  std::array<std::string, 36> counts;            // per catalogue kind
};

// nullopt when the reply is not JSON or the JSON text of its res is not exactly 0.
std::optional<HasCollectReply> parse_has_collect(std::string_view reply);

// The lists a refresh rebuilds: one list of item texts per set (an empty item before each tier),
// the progress per kind in catalogue order and the codes still wanted.
struct CollectionLists {
  std::array<std::vector<std::string>, kCollectionSets> items;
  std::vector<CollectionKind> progress;
  std::string wanted_codes;
};

// Builds the lists. Within a set, until it has been completed once, kinds are wanted as a
// pyramid: a tier-2 kind once the two tier-1 kinds below it are complete, a tier-3 kind once the
// two tier-2 and three tier-1 kinds below it are; afterwards every incomplete kind. A set takes
// part only when switched on and, after the first, when the previous set has been completed.
CollectionLists collection_lists(const HasCollectReply& reply, const std::array<bool, kCollectionSets>& sets_on);

}  // namespace railmate
