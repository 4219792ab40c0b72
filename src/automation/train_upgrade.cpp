/*
 * Checks whether a chosen car kind suits a train, asks the game once for the upgrade and announces
 * it when accepted.
 */
#include "train_upgrade.h"

#include "core/text.h"
#include "play_events.h"
#include "session/game_client.h"
#include "train_upgrade_rule.h"

namespace railmate {

// sid, oid and pid are copied, so the request does not depend on the train or the car table
// staying alive.
GameRequest train_upgrade_request(std::string tok, const TrainRecord& train, const CarDef& target) {
  GameRequest request;
  request.name = "TrainUpgrade";
  request.transport = GameTransport::Timed;
  request.body = [tok = std::move(tok), sid = train.id, oid = train.oid, pid = target.id](const Session& session) {
    return RequestBody()
        .string("openkey", session.openkey)
        .number("sid", sid)
        .string("fbtok", session.fbtok)
        .number("oid", oid)
        .number("ct", 2)
        .string("tok", tok)
        .string("openid", session.openid)
        .number("pid", pid);
  };
  return request;
}

bool upgrade_train(GameClient& game, const std::string& tok, const TrainRecord& train, const std::vector<CarDef>& cars,
                   int target, PlayEvents& events) {
  // Covers -1 for no choice as well as an index beyond the table.
  if (target < 0 || target >= static_cast<int>(cars.size())) return false;
  const CarDef& kind = cars[target];
  if (!upgrade_target_fits(kind, train.capacity, train.speed)) return false;
  const std::string reply = utf8_to_local(game.post_once(train_upgrade_request(tok, train, kind)));
  if (reply.find("{\"res\":0") == std::string::npos) return false;
  // The coins are the kind's listed soft_cost, not a figure from the reply. The train record
  // itself is const and keeps its old name, capacity and speed.
  emit events.train_upgraded({.train_name = train.name, .new_kind = kind.name, .coins = text_to_int(kind.soft_cost)});
  return true;
}

}  // namespace railmate
