#pragma once

#include <cstdint>
#include <vector>

#include "house_record.h"
#include "item_list_model.h"

namespace railmate {

// The house priority lists: the chosen houses in boarding order (列表框_房屋) and the others
// (组合框_房屋). An item's data value is the house's building id, so the lists stay right when
// the house list is rebuilt in another order or with other houses.
class HousePriority {
 public:
  ItemListModel& chosen() { return chosen_; }
  ItemListModel& others() { return others_; }
  const ItemListModel& chosen() const { return chosen_; }
  const ItemListModel& others() const { return others_; }
  bool built() const { return built_; }

  // The first call lists every house among the others and moves the houses of `saved_ids` (the
  // 房屋优先级 setting) into the chosen list in that order; ids of houses that are gone are
  // skipped. Later calls keep the user's arrangement and follow the houses: texts are renewed,
  // houses that are gone leave the lists and new ones join the others.
  void refresh(const std::vector<HouseRecord>& houses, const std::vector<int32_t>& saved_ids);

  // The three buttons of the lists; each is false when it changed nothing. 加入列表 appends the
  // house at `others_row` to the chosen list; 删除选中 gives the chosen house at `chosen_row` back
  // to the end of the others; 清空列表 gives every chosen house back, in order.
  bool choose(int others_row);
  bool unchoose(int chosen_row);
  bool unchoose_all();

  // The building ids of the chosen list, top down: what 房屋优先级 saves.
  std::vector<int32_t> chosen_ids() const;

 private:
  ItemListModel chosen_;
  ItemListModel others_;
  bool built_ = false;
};

// The order in which passengers are taken from the houses, as positions in `houses`: the chosen
// houses from the top down, then the others in item order; plain house order when the lists do
// not account for every house exactly once.
std::vector<int> rebuild_house_order(const HousePriority& priority, const std::vector<HouseRecord>& houses);

}  // namespace railmate
