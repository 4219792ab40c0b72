/*
 * Sells better versions of what the player owns: a train changes its kind in place, and a building
 * moves one row up the level table. Both handlers run every check first, then call pay(), the last
 * step that can refuse, and only then change the record. Keep that order, or a refused request
 * could cost cash or give a free upgrade.
 */
#include "game/catalog.h"
#include "game/game_request.h"

namespace sim {

namespace json = boost::json;

namespace {

void pay(Player& player, int64_t cost) {
  // Cash equal to the cost is enough, and a refusal leaves it untouched.
  if (player.cash < cost) throw Refusal{res::no_money, "not enough cash"};
  player.cash -= cost;
}

void check_ct(const GameRequest& request) {
  if (request.body.integer("ct") != 2) throw Refusal{res::bad_request, "bad member ct"};
}

}  // namespace

json::object train_upgrade(GameRequest& request) {
  check_ct(request);
  RouteTrain* train = request.player.find_route_train(request.body.integer("sid"), request.body.integer("oid"));
  if (!train) throw Refusal{res::not_found, "no such train"};
  const CarKind* car = find_car(static_cast<int>(request.body.integer("pid")));
  if (!car || !car->buyable()) throw Refusal{res::not_found, "no such train kind"};
  if (car->id == train->ctid) throw Refusal{res::already_done, "train is of this kind already"};
  // A train is only ever replaced by one that carries as many and runs as fast.
  const CarKind* now = find_car(train->ctid);
  // Equal capacity and speed pass. If the current kind is not in the catalog, there is nothing to
  // compare and the upgrade is allowed.
  if (now && (car->capacity() < now->capacity() || car->kph < now->kph))
    throw Refusal{res::refused, "the new kind carries fewer or runs slower"};
  pay(request.player, car->soft_cost);
  train->ctid = car->id;
  return json::object{{"res", 0}, {"sid", train->id}, {"ctid", std::to_string(car->id)}, {"cash", request.player.cash}};
}

json::object item_upgrade(GameRequest& request) {
  check_ct(request);
  Player& player = request.player;
  int64_t item_id = request.body.integer("item_id");
  Building* building = player.find_building(item_id);
  if (!building) throw Refusal{res::not_found, "no such building"};
  if (request.body.integer("pt") != building->pt) throw Refusal{res::bad_request, "bad member pt"};
  auto table = industry_levels();
  auto index = industry_index(building->pid);
  // The last row has no successor; this check keeps the read of *index + 1 inside the table.
  if (!index || *index + 1 >= table.size()) throw Refusal{res::refused, "building is at its top level"};
  const auto& now_def = table[*index];
  const auto& next_def = table[*index + 1];
  // The next row may belong to another kind, which means this building is at its top. The client
  // must also name exactly that row.
  if (next_def.kind != now_def.kind || next_def.id != request.body.integer("pid"))
    throw Refusal{res::refused, "not the next level of this building"};
  // A threshold of 0 or less bars the upgrade however many points there are. With a threshold of
  // 50, 49 points are refused and 50 pass.
  if (now_def.harvest_points_to_next <= 0 || building->hc < now_def.harvest_points_to_next)
    throw Refusal{res::refused, "not enough harvest points"};
  pay(player, next_def.soft_cost);
  // The new building waits for its place, which the client sends next.
  Building upgraded = *building;
  // The building gets a new id, so the old one finds nothing from now on and the client must use
  // the item_id in the reply.
  upgraded.id = player.next_id++;
  upgraded.pid = next_def.id;
  upgraded.hc = 0;
  upgraded.ht = request.now;
  // Keeps the old position, read from the still unchanged *building. With x and y at 0, placed()
  // is false until a place is set.
  upgraded.place_due = std::pair{building->x, building->y};
  upgraded.x = upgraded.y = 0;
  upgraded.created = upgraded.updated = request.now;
  *building = upgraded;
  return json::object{{"res", 0},
                      {"item_id", std::to_string(upgraded.id)},
                      {"pid", std::to_string(upgraded.pid)},
                      {"cash", player.cash}};
}

}  // namespace sim
