/*
 * Renders the catalog tables as the JSON texts of five definition files. Each builder makes one
 * JSON value, build_files turns all of them into strings on the first request, and definition_file
 * then answers from that map. Some numbers go out as JSON strings and others as bare numbers or
 * null, so check which form a member has before changing it.
 */
#include "game/definition_files.h"

#include <map>

#include "game/catalog.h"
#include "game/game_json.h"

namespace sim {

namespace {

namespace json = boost::json;

// For members written as quoted digits; an int put straight into the JSON object would come out as
// a bare number.
std::string text(int number) { return std::to_string(number); }

json::value car_defs() {
  json::object cars;
  for (const auto& car : car_kinds()) {
    json::object def;
    def["id"] = text(car.id);
    def["xp_bonus"] = text(car.xp_bonus);
    def["stop_lock"] = "0";
    // Integer division; the catalog speeds are multiples of ten, so nothing is lost: 60 becomes
    // "6" and 240 becomes "24".
    def["speed"] = text(car.kph / 10);
    def["max_cars"] = text(car.max_cars);
    def["hauls_car_def"] = text(1000 + car.id);
    def["offset"] = "0";
    def["name"] = std::string(car.name);
    // A car that cannot be bought has cost 0 in the catalog and goes out as null, not "0". The
    // category below follows the same test.
    if (car.soft_cost > 0)
      def["soft_cost"] = text(car.soft_cost);
    else
      def["soft_cost"] = nullptr;
    def["image_source"] = "train/car_" + text(car.id) + ".swf";
    def["kph"] = text(car.kph);
    def["category"] = car.soft_cost > 0 ? "passenger" : "special";
    def["is_backwards"] = "0";
    def["anims_config"] = json::object{{"idle", "loop"}, {"frames", 12}};
    def["player_level_lock"] = text(car.level_lock);
    def["max_stops"] = "20";
    def["wall_post_reward"] = text(car.xp_bonus * 10);
    // Whole thousands of the soft cost, rounded down: 800 gives 0 and 2500 gives 2.
    def["hard_cost"] = car.soft_cost / 1000;
    def["tender_car_def"] = "0";
    def["description"] = std::string(car.name) + "，载客" + text(car.capacity()) + "人";
    def["capacity_bonus"] = text(car.capacity_bonus);
    def["vertical_offset"] = "0";
    def["arrival_sound"] = "sound/arrive.mp3";
    def["departure_sound"] = "sound/depart.mp3";
    def["rolling_sound_loop"] = nullptr;
    def["engine_cruise_sound_loop"] = nullptr;
    def["display"] = car.display ? "1" : "0";
    if (car.thumbnail)
      def["thumbnail_source"] = "train/thumb_" + text(car.id) + ".png";
    else
      def["thumbnail_source"] = nullptr;
    cars[text(car.id)] = std::move(def);
  }
  return json::object{{"car_defs", std::move(cars)}};
}

json::value levels() {
  json::array rows;
  auto thresholds = level_thresholds();
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    int level = static_cast<int>(i) + 1;
    // Thresholds are int64_t, so they go through std::to_string; text() takes an int and would
    // narrow them.
    rows.push_back(json::object{{"level", text(level)},
                                {"name", std::string(level_title(level)) + text(level) + "级"},
                                {"exp", std::to_string(thresholds[i])}});
  }
  return json::object{{"levels", std::move(rows)}};
}

json::value industry_node_defs() {
  json::array rows;
  // Counts on across all buildings, so no two cargo rows share an id: the first row's three codes
  // take 1 to 3 and the next row starts at 4. Adding a code to the catalog shifts the ids after
  // it.
  int cargo_row = 1;
  for (const auto& def : industry_levels()) {
    // Stays empty for a kind without cargo, such as 900, and is then written as [].
    json::array cargo;
    for (int code : def.cargo)
      cargo.push_back(json::object{{"id", text(cargo_row++)}, {"cargo_def_id", text(code)}, {"weight", "10"}});
    rows.push_back(json::object{
        {"id", text(def.id)},
        {"name", std::string(def.name)},
        {"level", text(def.level)},
        {"player_level_lock", text(def.level * 3)},
        {"capacity", text(def.capacity)},
        {"hard_cost", text(def.level * 5)},
        {"soft_cost", text(def.soft_cost)},
        {"image_source", "industry/node_" + text(def.id) + ".swf"},
        {"x_offset", "0"},
        {"y_offset", "-12"},
        {"harvest_point_to_next_level", def.harvest_points_to_next},
        {"node_def_id", text(def.kind)},
        {"production_rate", text(def.minutes_per_passenger)},
        {"thumbnail_source", "industry/thumb_" + text(def.id) + ".png"},
        {"anims_config", nullptr},
        {"display", "1"},
        {"cargo_ids", std::move(cargo)},
    });
  }
  // The game names this array "levels" as well.
  return json::object{{"levels", std::move(rows)}};
}

json::value midautumn_defs() {
  json::array rows;
  for (const auto& mixture : mixture_kinds())
    rows.push_back(json::object{{"id", text(mixture.id)},
                                {"name", std::string(mixture.name)},
                                {"rate", text(mixture.rate)},
                                {"total", mixture.total}});
  return json::object{{"mixture_defs", std::move(rows)}, {"mooncake_goal", 200}, {"building_goal", 100}};
}

json::value cargo_defs() {
  // The cargo id is also the member name, so a repeated id in the catalog would replace the
  // earlier entry.
  json::object cargo;
  for (const auto& kind : cargo_kinds())
    cargo[text(kind.id)] = json::object{{"id", text(kind.id)},
                                        {"display_name", std::string(kind.name)},
                                        {"xp", text(kind.xp)},
                                        {"image_source", "cargo/c_" + text(kind.id) + ".png"}};
  return json::object{{"cargo_defs", std::move(cargo)}};
}

// std::less<> lets find() search with a string_view without making a std::string first.
std::map<std::string, std::string, std::less<>> build_files() {
  return {
      {"car_defs", game_json(car_defs())},
      {"levels", game_json(levels())},
      {"industry_node_defs", game_json(industry_node_defs())},
      {"midautumn_defs", game_json(midautumn_defs())},
      {"cargo_defs", game_json(cargo_defs())},
  };
}

}  // namespace

// The name must equal a key exactly, without directory or extension; anything else gives nullopt.
// The caller gets its own copy of the text.
std::optional<std::string> definition_file(std::string_view name) {
  static const auto files = build_files();
  auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

}  // namespace sim
