#include <random>

#include "game/catalog.h"
#include "game/game_request.h"

namespace sim {

namespace json = boost::json;

namespace {

// Position i in the ingredients belongs to entry i of mixture_kinds(), so both must keep the same
// order. Counts go out as strings, and building stays null until a first plan is won.
json::object mixture_counts(const MidAutumn& event) {
  json::array mixture;
  for (std::size_t i = 0; i < event.ingredients.size(); ++i)
    mixture.push_back(
        json::object{{"id", std::to_string(mixture_kinds()[i].id)}, {"num", std::to_string(event.ingredients[i])}});
  json::value building = nullptr;
  if (event.building_plans) building = std::to_string(*event.building_plans);
  return json::object{{"res", 0},
                      {"mixture", std::move(mixture)},
                      {"mooncake", std::to_string(event.mooncakes)},
                      {"building", std::move(building)}};
}

}  // namespace

json::object get_moon_cake(GameRequest& request) {
  MidAutumn& event = request.player.midautumn;
  int64_t uid = request.body.integer("fbuid");
  if (!request.player.find_friend(uid)) throw Refusal{res::not_found, "not a friend"};
  int64_t today = request.player.pace.day(request.now);
  if (event.asked_day != today) {
    event.asked_day = today;
    event.asked.clear();
  }
  // Each friend's rabbit gives once a day.
  if (!event.asked.insert(uid).second) throw Refusal{res::already_done, "rabbit already visited today"};
  std::size_t which = std::uniform_int_distribution<std::size_t>(0, event.ingredients.size() - 1)(request.random);
  ++event.ingredients[which];
  json::value building = nullptr;
  if (std::uniform_int_distribution<int>(1, 5)(request.random) == 1) {
    event.building_plans = event.building_plans.value_or(0) + 1;
    building = *event.building_plans;
  }
  return json::object{{"res", 0},
                      {"mixture", json::object{{"id", std::to_string(mixture_kinds()[which].id)}, {"num", 1}}},
                      {"building", std::move(building)}};
}

json::object get_mixture_data(GameRequest& request) { return mixture_counts(request.player.midautumn); }

json::object do_mixture(GameRequest& request) {
  if (request.body.string("mixType") != "moonMixture") throw Refusal{res::bad_request, "bad member mixType"};
  MidAutumn& event = request.player.midautumn;
  // All counts are checked before any is lowered, so a refusal costs nothing: 2, 1, 1 becomes 1,
  // 0, 0, and the next try is refused.
  for (int count : event.ingredients)
    if (count < 1) throw Refusal{res::refused, "材料不足"};
  for (int& count : event.ingredients) --count;
  ++event.mooncakes;
  return mixture_counts(event);
}

}  // namespace sim
