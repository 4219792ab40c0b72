#pragma once

#include <string_view>
#include <vector>

#include "game/item_list_model.h"

namespace railmate {

// Where one click of 按钮11 ends: the item found (-1 for none) and where the next click starts.
struct FriendSearchStep {
  int found = -1;
  int next_start = 0;
};

// Looks from `start` on for the first item whose text contains `text`. The next click starts
// after the item found, or from the top when nothing was found or the last item was.
FriendSearchStep find_friend(const std::vector<ListItem>& items, std::string_view text, int start);

}  // namespace railmate
