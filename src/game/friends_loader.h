#pragma once

#include "friends.h"
#include "friends_model.h"
#include "item_list_model.h"
#include "load_outcome.h"
#include "session/game_api.h"

namespace railmate {

class GameClient;

// The friends, the friends view over them and the check list from which the route features take
// the ticked friends (item value: the uid).
struct FriendsState {
  explicit FriendsState(const std::vector<LevelDef>& levels) : view(friends, levels) {}

  FriendList friends;
  FriendsModel view;
  ItemListModel checklist{true};
};

// FriendsHaveInstalledList for the first 1000 friends.
GameRequest friends_request();

// Posts until the game accepts, then shows the friends of the reply. An unusable reply shows no
// friends ("好友数量:0") and keeps the table as it was (Failed). The check list is emptied; the
// caller refills it with fill_friend_checklist.
LoadOutcome load_friends(GameClient& game, FriendsState& state);

// One item per friend, in table order: the display name with the uid as its value. A friend
// that stays keeps its tick.
void fill_friend_checklist(FriendsState& state);

}  // namespace railmate
