#pragma once

#include <vector>

#include "definitions.h"
#include "friends.h"
#include "friends_model.h"
#include "item_list_model.h"

namespace railmate {

// The friends, the friends view over them and the check list from which the route features take
// the ticked friends (item value: the uid).
struct FriendsState {
  explicit FriendsState(const std::vector<LevelDef>& levels) : view(friends, levels) {}

  FriendList friends;
  FriendsModel view;
  ItemListModel checklist{true};
};

}  // namespace railmate
