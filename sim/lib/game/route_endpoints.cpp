/*
 * Answers the requests about shared routes: showing them, accepting a friend's request, inviting a
 * friend, withdrawing an invitation and leaving. The handlers keep three parts of the player in
 * step: the stop list of each route, the player's own trains on the routes, and the requests still
 * open. An invited friend takes a stop at once and is also noted as pending, so both entries must
 * change together. Inviting, withdrawing and leaving make all their checks before the first
 * change, so a refusal there leaves the world as it was.
 */
#include <algorithm>

#include "game/catalog.h"
#include "game/game_request.h"
#include "game/player_json.h"

namespace sim {

namespace json = boost::json;

namespace {

// Counts the owner and a pending friend too.
constexpr std::size_t kRouteStops = 20;

bool on_route(const Route& route, int64_t uid) {
  return std::find(route.fbuids.begin(), route.fbuids.end(), uid) != route.fbuids.end();
}

// Ownership is decided by the first stop alone. The empty check must come first, since front()
// needs an element.
Route& own_route(GameRequest& request, int64_t oid) {
  auto found = request.player.routes.find(oid);
  if (found == request.player.routes.end()) throw Refusal{res::not_found, "no such route"};
  if (found->second.fbuids.empty() || found->second.fbuids.front() != request.player.fbuid)
    throw Refusal{res::refused, "not your route"};
  return found->second;
}

json::object route_detail(const Route& route) {
  json::array ids;
  // The ids are just positions counted from 1, one per stop: three stops give "1", "2", "3".
  for (std::size_t i = 0; i < route.fbuids.size(); ++i) ids.push_back(json::value(std::to_string(i + 1)));
  json::value pending = nullptr;
  if (route.pending) pending = std::to_string(*route.pending);
  return json::object{
      {"fbuids", fbuids_json(route.fbuids)}, {"pending_player_id", std::move(pending)}, {"ids", std::move(ids)}};
}

}  // namespace

json::object train_details_list(GameRequest& request) {
  const auto& oids = request.body.array("oids");
  if (oids.size() > static_cast<std::size_t>(request.options.route_details_per_batch))
    throw Refusal{res::bad_request, "too many routes in one request"};
  json::object detail;
  for (const auto& value : oids) {
    int64_t oid = integer_of(value, "oids");
    auto found = request.player.routes.find(oid);
    // An unknown route is left out of the reply and does not fail the batch. find() is used
    // because operator[] would create the route.
    if (found != request.player.routes.end()) detail[std::to_string(oid)] = route_detail(found->second);
  }
  return json::object{{"res", 0}, {"detail", std::move(detail)}};
}

json::object get_pending_stops(GameRequest& request) {
  return json::object{{"res", 0}, {"reqs", requests_json(request.player)}};
}

// Returns finished text, since the trains are written with GameJsonWriter.
std::string trains_request_process(GameRequest& request) {
  Player& player = request.player;
  GameJsonWriter out;
  out.begin_object().key("res").number(0).key("trs").begin_array();
  bool added = false;
  for (const auto& value : request.body.array("aids")) {
    int64_t aid = integer_of(value, "aids");
    auto found = std::find_if(player.requests.begin(), player.requests.end(),
                              [aid](const RouteRequest& r) { return r.id == aid; });
    // An accepted request is erased below, so an id sent twice in one body adds only one train.
    if (found == player.requests.end()) continue;
    Route& route = player.routes.at(found->oid);
    RouteTrain train;
    train.id = player.next_id++;
    train.oid = route.oid;
    // Must be read before the player is appended: on a route with 5 stops the new train gets index
    // 5, which is the player's position after push_back.
    train.sidx = static_cast<int>(route.fbuids.size());
    train.ctid = car_kinds().front().id;
    train.item_id = player.next_id++;
    train.ldo = request.now;
    // Arrives now, so ready() lets the new train leave at once.
    train.where.arr_here = request.now;
    route.fbuids.push_back(player.fbuid);
    out.begin_object();
    write_route_train_members(out, player, train);
    out.key("fbuids").value(fbuids_json(route.fbuids));
    out.end_object();
    added = true;
    player.route_trains.push_back(train);
    // Comes last because it invalidates found.
    player.requests.erase(found);
  }
  // Also reached for an empty "aids"; the text written so far is dropped.
  if (!added) throw Refusal{res::not_found, "no such request"};
  return out.end_array().end_object().take();
}

json::object train_extend(GameRequest& request) {
  int64_t uid = request.body.integer("fbuid");
  Route& route = own_route(request, request.body.integer("oid"));
  if (!request.player.find_friend(uid)) throw Refusal{res::not_found, "not a friend"};
  // A route holds a single pending uid, so a second invitation has to wait until the first is
  // settled.
  if (route.pending) throw Refusal{res::refused, "an invitation is waiting"};
  if (route.fbuids.size() >= kRouteStops) throw Refusal{res::refused, "route is full"};
  if (on_route(route, uid)) throw Refusal{res::already_done, "already on the route"};
  route.fbuids.push_back(uid);
  route.pending = uid;
  route.pending_since = request.now;
  return json::object{{"res", 0}, {"oid", route.oid}, {"fbuid", uid}};
}

json::object train_detail_remove(GameRequest& request) {
  int64_t uid = request.body.integer("fbuid");
  Route& route = own_route(request, request.body.integer("oid"));
  // An empty pending never equals a uid, so this also refuses when nobody is invited.
  if (route.pending != uid) throw Refusal{res::not_found, "no such invitation"};
  // Relies on the pending uid being listed, as train_extend does; erase() needs a real position.
  route.fbuids.erase(std::find(route.fbuids.begin(), route.fbuids.end(), uid));
  route.pending.reset();
  return json::object{{"res", 0}, {"oid", route.oid}, {"fbuid", uid}};
}

json::object train_leave(GameRequest& request) {
  Player& player = request.player;
  int64_t sid = request.body.integer("sid"), oid = request.body.integer("oid");
  RouteTrain* train = player.find_route_train(sid, oid);
  if (!train) throw Refusal{res::not_found, "no such train"};
  if (train->sidx == 0) throw Refusal{res::refused, "the owner cannot leave the route"};
  // arr_or is set only while the train is away from home.
  if (train->where.arr_or) throw Refusal{res::refused, "train is on its way"};
  auto& fbuids = player.routes.at(oid).fbuids;
  fbuids.erase(std::remove(fbuids.begin(), fbuids.end(), player.fbuid), fbuids.end());
  // Invalidates the train pointer, so the reply uses the local sid and oid.
  std::erase_if(player.route_trains, [&](const RouteTrain& t) { return t.id == sid && t.oid == oid; });
  return json::object{{"res", 0}, {"sid", sid}, {"oid", oid}};
}

}  // namespace sim
