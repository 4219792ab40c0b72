/*
 * Builds the player's train list and attaches route details to it, either newly fetched or kept
 * from the last fetch. rebuild_train_list replaces the trains first, then has the details applied,
 * because the new records start without any. Fetching goes batch by batch: the request is awaited,
 * then the reply is read on a worker. The trains hold pointers into route_details, so the two
 * vectors must change together.
 */
#include "train_list.h"

#include "core/activity_log.h"
#include "core/memory_release.h"
#include "core/threads.h"
#include "session/game_client.h"

namespace railmate {

// The batch is already a text of ids and goes in as it is; the lambda owns it together with tok.
GameRequest train_details_request(std::string tok, std::string batch) {
  GameRequest request;
  request.name = "TrainDetailsList";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), batch = std::move(batch)](const Session& session) {
    return RequestBody()
        .string("openkey", session.openkey)
        .number_list("oids", batch)
        .string("openid", session.openid)
        .string("tok", tok)
        .string("fbtok", session.fbtok);
  };
  return request;
}

// Returning Stopped from either wait leaves the list's old details untouched, and batches already
// fetched are dropped.
LoadOutcome fetch_route_details(GameClient& game, const PlayerState& player, const RouteNames& names, TrainList& list) {
  game.log().log_line("正在读取列车信息...如果列车数量太多 可能会出现假死的现象 请耐心等待!");
  // Filled apart and swapped in at the end: until then the trains point into the old details.
  std::vector<RouteDetail> fetched;
  // Reserves one place per route train, so the vector rarely has to move its details while batches
  // are added.
  fetched.reserve(player.data.route_trains.size());
  // The worker reads its own copy: a friends refresh may run while this thread waits.
  const FriendList friends = names.friends;
  const RouteNamer namer{friends, names.own_fbuid, names.own_name};
  for (const std::string& batch : player.train_id_batches) {
    if (batch.empty()) continue;
    const std::optional<std::string> reply = game.game_call(train_details_request(player.data.tok, batch));
    if (!reply) return LoadOutcome::Stopped;
    std::optional<std::vector<RouteDetail>> details;
    // The worker writes details and reads reply through references to this frame, so the results
    // may be used only after the wait ends.
    if (run_and_wait(game.clock(), [&] { details = route_details_of_reply(*reply, namer); }) == WaitResult::Stopped) {
      return LoadOutcome::Stopped;
    }
    if (!details) continue;
    fetched.insert(fetched.end(), std::make_move_iterator(details->begin()), std::make_move_iterator(details->end()));
  }
  // This assignment releases the old details, and route pointers into them dangle until the next
  // line sets them anew. Nothing may read the trains in between.
  list.route_details = std::move(fetched);
  apply_route_details(list.trains, list.route_details);
  release_free_memory();
  return LoadOutcome::Loaded;
}

// When a fetch is stopped, the trains are already the new ones but have no details applied.
LoadOutcome rebuild_train_list(GameClient& game, const PlayerState& player, const std::vector<CarDef>& cars,
                               bool route_management_on, bool fetch_details, const RouteNames& names, TrainList& list) {
  list.trains = build_train_list(player.data.local_trains, player.data.route_trains, cars);
  // With route management off, every route pointer stays null and route_detail() gives empty
  // texts.
  if (!route_management_on) return LoadOutcome::Loaded;
  if (fetch_details) return fetch_route_details(game, player, names, list);
  apply_route_details(list.trains, list.route_details);
  return LoadOutcome::Loaded;
}

}  // namespace railmate
