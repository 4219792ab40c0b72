/*
 * Keeps the houses split over two item lists, the chosen ones in priority order and the others,
 * and turns that split into an order of positions in the house vector. Items are tied to houses by
 * building id alone, which lets refresh follow a rebuilt vector, while the choose and unchoose
 * methods just move items between the lists. rebuild_house_order looks the positions up afresh, so
 * its result fits only the vector it was given.
 */
#include "house_priority.h"

#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace railmate {

namespace {

// Position of the first house with each building id.
std::unordered_map<int64_t, int> positions_by_id(const std::vector<HouseRecord>& houses) {
  std::unordered_map<int64_t, int> positions;
  positions.reserve(houses.size());
  for (int i = 0; i < static_cast<int>(houses.size()); ++i) positions.try_emplace(houses[i].building_id, i);
  return positions;
}

// The list's items for the houses it still holds, texts renewed.
std::vector<ListItem> following(const ItemListModel& list, const std::vector<HouseRecord>& houses,
                                const std::unordered_map<int64_t, int>& positions) {
  std::vector<ListItem> items;
  for (const ListItem& item : list.items()) {
    const auto found = positions.find(item.value);
    if (found != positions.end()) items.push_back(ListItem{house_item_text(houses[found->second]), item.value});
  }
  return items;
}

}  // namespace

std::string house_item_text(const HouseRecord& house) { return house.name + "Lv" + std::to_string(house.level); }

void HousePriority::refresh(const std::vector<HouseRecord>& houses, const std::vector<int32_t>& saved_ids) {
  const auto positions = positions_by_id(houses);
  if (!built_) {
    // saved_ids is read on this first call only, even if houses is empty then; from here on the
    // lists themselves hold the arrangement.
    built_ = true;
    std::vector<ListItem> others;
    others.reserve(houses.size());
    for (const HouseRecord& house : houses) others.push_back(ListItem{house_item_text(house), house.building_id});
    std::vector<ListItem> chosen;
    // Walks the saved ids and not the houses, so that the saved order wins. With houses 4, 7, 9
    // and saved ids 9, 5, 4, chosen becomes 9, 4 and others keeps 7.
    for (const int32_t id : saved_ids) {
      for (auto it = others.begin(); it != others.end(); ++it) {
        if (it->value != id) continue;
        chosen.push_back(std::move(*it));
        others.erase(it);
        // The erase has invalidated the iterator, so the search has to end here.
        break;
      }
    }
    chosen_.set_items(std::move(chosen));
    others_.set_items(std::move(others));
    return;
  }
  std::vector<ListItem> chosen = following(chosen_, houses, positions);
  std::vector<ListItem> others = following(others_, houses, positions);
  // Collects the ids already in either list. The insert further down reports whether an id is new,
  // so an unlisted id that occurs twice in houses joins once.
  std::unordered_set<int64_t> listed;
  for (const auto* items : {&chosen, &others}) {
    for (const ListItem& item : *items) listed.insert(item.value);
  }
  for (const HouseRecord& house : houses) {
    if (listed.insert(house.building_id).second) others.push_back(ListItem{house_item_text(house), house.building_id});
  }
  chosen_.set_items(std::move(chosen));
  others_.set_items(std::move(others));
}

bool HousePriority::choose(int others_row) {
  if (others_row < 0 || others_row >= others_.size()) return false;
  chosen_.append(others_.take(others_row));
  return true;
}

bool HousePriority::unchoose(int chosen_row) {
  if (chosen_row < 0 || chosen_row >= chosen_.size()) return false;
  others_.append(chosen_.take(chosen_row));
  return true;
}

bool HousePriority::unchoose_all() {
  if (chosen_.size() == 0) return false;
  while (chosen_.size() > 0) others_.append(chosen_.take(0));
  return true;
}

std::vector<int32_t> HousePriority::chosen_ids() const {
  std::vector<int32_t> ids;
  // refresh fills the item values from 32-bit building ids, so the cast gives those back
  // unchanged.
  for (const ListItem& item : chosen_.items()) ids.push_back(static_cast<int32_t>(item.value));
  return ids;
}

std::vector<int> rebuild_house_order(const HousePriority& priority, const std::vector<HouseRecord>& houses) {
  const auto positions = positions_by_id(houses);
  std::vector<int> order;
  order.reserve(houses.size());
  for (const ItemListModel* list : {&priority.chosen(), &priority.others()}) {
    for (const ListItem& item : list->items()) {
      const auto found = positions.find(item.value);
      if (found != positions.end()) order.push_back(found->second);
    }
  }
  // Items whose house is gone were skipped above. If the count then differs from the houses, say 2
  // positions for 3 houses, the lists are ignored and the order is 0, 1, 2.
  if (order.size() != houses.size()) {
    order.resize(houses.size());
    std::iota(order.begin(), order.end(), 0);
  }
  return order;
}

}  // namespace railmate
