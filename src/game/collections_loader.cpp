/*
 * Posts hasCollect and spreads the parsed reply over the player data and the collection lists. The
 * reply is parsed completely before anything is stored, so a stopped or unusable request leaves
 * both states as they were.
 */
#include "collections_loader.h"

#include "player_data_loader.h"
#include "session/game_client.h"

namespace railmate {

GameRequest has_collect_request(std::string tok) {
  GameRequest request;
  request.name = "hasCollect";
  request.transport = GameTransport::Bytes;
  // The token is captured by value, while the session fields are read when the body is built, from
  // the session passed in then.
  request.body = [tok = std::move(tok)](const Session& session) {
    return RequestBody()
        .string("fbtok", session.fbtok)
        .string("openkey", session.openkey)
        .string("openid", session.openid)
        .string("tok", tok);
  };
  return request;
}

LoadOutcome load_collections(GameClient& game, bool refresh_lists, const std::array<bool, kCollectionSets>& sets_on,
                             PlayerState& player, CollectionsState& state) {
  const std::string reply = game.post_once(has_collect_request(player.data.tok));
  // Tested before parsing, so a request cut short by the stop is reported as Stopped and not as
  // Failed.
  if (game.stopped()) return LoadOutcome::Stopped;
  const std::optional<HasCollectReply> parsed = parse_has_collect(reply);
  if (!parsed) return LoadOutcome::Failed;
  player.data.maxPower = parsed->power.maxPower;
  player.data.powerTime = parsed->power.powerTime;
  player.data.resumePowerTime = parsed->power.resumePowerTime;
  // The collecting power is already renewed here; the lists, progress and wanted codes keep their
  // earlier contents.
  if (!refresh_lists) return LoadOutcome::Loaded;

  CollectionLists lists = collection_lists(*parsed, sets_on);
  for (int set = 0; set < kCollectionSets; ++set) {
    std::vector<ListItem> items;
    for (std::string& text : lists.items[set]) items.push_back(ListItem{std::move(text)});
    state.lists[set].set_items(std::move(items));
  }
  player.collection_progress = std::move(lists.progress);
  state.wanted_codes = std::move(lists.wanted_codes);
  return LoadOutcome::Loaded;
}

}  // namespace railmate
