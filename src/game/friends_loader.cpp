/*
 * Asks the game for the friend list and moves the answer into the table, view and check list of
 * one FriendsState. A stopped call changes nothing; once a reply is there, the view and the check
 * list are emptied before it is parsed.
 */
#include "friends_loader.h"

#include "core/text.h"
#include "session/game_client.h"

namespace railmate {

namespace {

constexpr int64_t kFriendsPauseUs = 1'000;
constexpr int kFriendsAskedFor = 1000;

}  // namespace

GameRequest friends_request() {
  GameRequest request;
  request.name = "FriendsHaveInstalledList";
  request.transport = GameTransport::Timed;
  // The body is a function of the session, so the credentials are read when it runs and not when
  // the request is made.
  request.body = [](const Session& session) {
    return RequestBody()
        .string("fbtok", session.fbtok)
        .string("openkey", session.openkey)
        .string("openid", session.openid)
        .number("offset", 0)
        .number("count", kFriendsAskedFor);
  };
  request.pause_us = kFriendsPauseUs;
  return request;
}

LoadOutcome load_friends(GameClient& game, FriendsState& state) {
  const std::optional<std::string> reply = game.game_call(friends_request());
  if (!reply) return LoadOutcome::Stopped;
  // The view reads the friends table directly, so its rows go before assign replaces the records
  // and come back afterwards as newly inserted ones.
  state.view.show_rows(0);
  state.checklist.clear();
  std::optional<std::vector<Friend>> friends = parse_friends(*reply);
  if (!friends) return LoadOutcome::Failed;
  state.friends.assign(std::move(*friends));
  state.view.show_rows(state.friends.size());
  return LoadOutcome::Loaded;
}

void fill_friend_checklist(FriendsState& state) {
  std::vector<ListItem> items;
  items.reserve(state.friends.records().size());
  for (const Friend& record : state.friends.records()) {
    items.push_back(ListItem{record.qzonename, text_to_int(record.uid)});
  }
  state.checklist.set_items(std::move(items));
}

}  // namespace railmate
