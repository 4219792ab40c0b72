#pragma once

#include <array>
#include <string>

#include "collections.h"
#include "item_list_model.h"

namespace railmate {

// The four set lists (城市之家, 动物乐园, 中国风, 动画总动员) and the passenger codes still wanted.
struct CollectionsState {
  std::array<ItemListModel, kCollectionSets> lists;
  std::string wanted_codes;  // empty: no preference
};

}  // namespace railmate
