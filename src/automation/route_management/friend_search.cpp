/*
 * Scans the items forward once without wrapping; with five items, a match at index 4 returns
 * next_start 0.
 */
#include "friend_search.h"

namespace railmate {

FriendSearchStep find_friend(const std::vector<ListItem>& items, std::string_view text, int start) {
  const int count = static_cast<int>(items.size());
  for (int i = std::max(start, 0); i < count; ++i) {
    if (items[i].text.find(text) == std::string::npos) continue;
    return {i, i + 1 < count ? i + 1 : 0};
  }
  return {};
}

}  // namespace railmate
