#pragma once

#include "friends_state.h"
#include "load_outcome.h"
#include "session/game_api.h"

namespace railmate {

class GameClient;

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
