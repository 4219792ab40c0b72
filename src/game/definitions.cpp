/*
 * Converts the game's definition replies into plain tables and answers lookups on them. Each
 * parser reads the JSON into a short-lived arena, and a small builder per record type copies the
 * wanted members into strings and integers, so the tables do not depend on the reply. Levels,
 * industries and mixtures share table_of because they arrive as arrays, while cars arrive as an
 * object and are walked separately. The lookups search the finished tables and return positions,
 * which hold only until a table is rebuilt.
 */
#include "definitions.h"

#include <boost/json/monotonic_resource.hpp>
#include <cmath>

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "core/unicode_escapes.h"

namespace railmate {

namespace {

using boost::json::value;

// Tolerance for comparing numbers that were converted from text to double.
constexpr double kEpsilon = 0.0000001;

// The array under `name` at the top of a reply; nullptr when the reply lacks it.
const boost::json::array* top_array(const std::optional<value>& document, std::string_view name) {
  // The result points into the caller's document, so it must not be used after that document is
  // gone.
  if (!document) return nullptr;
  const value* member = json_member(&*document, name);
  return member != nullptr && member->is_array() ? &member->get_array() : nullptr;
}

CarDef car_from(const value& object) {
  auto field = [&](std::string_view name) { return json_member(&object, name); };
  CarDef car;
  car.id = json_string(field("id"));
  car.xp_bonus = json_string(field("xp_bonus"));
  car.stop_lock = json_string(field("stop_lock"));
  car.speed = json_string(field("speed"));
  car.max_cars = json_string(field("max_cars"));
  car.hauls_car_def = json_string(field("hauls_car_def"));
  car.offset = json_string(field("offset"));
  car.name = json_string(field("name"));
  car.soft_cost = json_string_or_text(field("soft_cost"));
  car.image_source = json_string(field("image_source"));
  car.kph = json_string(field("kph"));
  car.category = json_string(field("category"));
  car.is_backwards = json_string(field("is_backwards"));
  car.anims_config = json_string_or_text(field("anims_config"));
  car.player_level_lock = json_string(field("player_level_lock"));
  car.max_stops = json_string(field("max_stops"));
  car.wall_post_reward = json_string(field("wall_post_reward"));
  // Goes through an integer and back, so the stored text is a plain decimal number, unlike the
  // other costs, which are kept as read.
  car.hard_cost = std::to_string(text_to_int(json_text_of(field("hard_cost"))));
  car.tender_car_def = json_string(field("tender_car_def"));
  car.description = json_string(field("description"));
  car.capacity_bonus = json_string(field("capacity_bonus"));
  car.vertical_offset = json_string(field("vertical_offset"));
  car.arrival_sound = json_text_of(field("arrival_sound"));
  car.departure_sound = json_text_of(field("departure_sound"));
  car.rolling_sound_loop = json_text_of(field("rolling_sound_loop"));
  car.engine_cruise_sound_loop = json_text_of(field("engine_cruise_sound_loop"));
  car.display = json_string(field("display"));
  // offered() compares this field with the text "null", so the way it is read here decides which
  // cars can be chosen for upgrading.
  car.thumbnail_source = json_text_of(field("thumbnail_source"));
  return car;
}

LevelDef level_from(const value& object) {
  // Filled by position, so the order must follow the members of LevelDef; since all are strings, a
  // swap would still compile.
  return LevelDef{json_string(json_member(&object, "level")), json_string(json_member(&object, "name")),
                  json_string(json_member(&object, "exp"))};
}

NodeCargo cargo_from(const value& object) {
  NodeCargo cargo;
  cargo.id = json_string(json_member(&object, "id"));
  cargo.weight = json_string(json_member(&object, "weight"));
  cargo.cargo_def_id = json_string(json_member(&object, "cargo_def_id"));
  return cargo;
}

IndustryNodeDef industry_from(const value& object) {
  auto field = [&](std::string_view name) { return json_member(&object, name); };
  IndustryNodeDef node;
  node.id = json_string(field("id"));
  node.name = json_string(field("name"));
  node.level = json_string(field("level"));
  node.player_level_lock = json_string(field("player_level_lock"));
  node.capacity = json_string(field("capacity"));
  node.hard_cost = json_int(field("hard_cost"));
  node.soft_cost = json_string(field("soft_cost"));
  node.image_source = json_string(field("image_source"));
  node.x_offset = json_string(field("x_offset"));
  node.y_offset = json_string(field("y_offset"));
  node.harvest_point_to_next_level = json_int(field("harvest_point_to_next_level"));
  node.node_def_id = json_string(field("node_def_id"));
  node.production_rate = json_string(field("production_rate"));
  node.thumbnail_source = json_text_of(field("thumbnail_source"));
  node.anims_config = json_text_of(field("anims_config"));
  node.display = json_string(field("display"));
  // Without an array under this name the list stays empty, and the building then shows up only for
  // passenger kinds that board everywhere.
  if (const value* cargo = field("cargo_ids"); cargo != nullptr && cargo->is_array()) {
    node.cargo_ids.reserve(cargo->get_array().size());
    for (const value& element : cargo->get_array()) node.cargo_ids.push_back(cargo_from(element));
  }
  return node;
}

MixtureDef mixture_from(const value& object) {
  // Filled by position too, in the member order of MixtureDef: id, name, rate, total.
  return MixtureDef{json_unquoted(json_member(&object, "id")), json_unquoted(json_member(&object, "name")),
                    json_unquoted(json_member(&object, "rate")), json_text_of(json_member(&object, "total"))};
}

// The records of the array `member` at the top of a reply.
template <typename Record, typename Make>
std::vector<Record> table_of(std::string_view reply, std::string_view member, Make make) {
  boost::json::monotonic_resource arena;  // the document lives only while the records are copied out
  // The parsed document is a temporary that lasts until the end of this statement, and top_array
  // returns a pointer into it. Keeping that pointer in a variable and copying the records in a
  // later statement would read freed data.
  return records_of<Record>(top_array(parse_json(reply, &arena), member), make);
}

// Works for any record type with a textual id. The scan runs from the front, so of several records
// with the same id only the first is ever found; an empty table gives -1.
template <typename Record>
int index_of(const std::vector<Record>& records, int32_t id) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (text_to_int(records[i].id) == id) return static_cast<int>(i);
  }
  return -1;
}

// All three conditions must hold. A car with soft_cost 500 and display 1 passes if its thumbnail
// text is not "null"; one with soft_cost 0 fails at the first test.
bool offered(const CarDef& car) {
  return text_to_number(car.soft_cost) > kEpsilon && text_to_number(car.display) >= 1 - kEpsilon &&
         car.thumbnail_source != "null";
}

}  // namespace

// Cars come as an object with one member per record, not as an array, which is why table_of cannot
// be used here.
std::vector<CarDef> parse_car_defs(std::string_view reply) {
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  std::vector<CarDef> cars;
  if (!document) return cars;
  const value* table = json_member(&*document, "car_defs");
  if (table == nullptr || !table->is_object()) return cars;
  // Reserved from the member count, as every member yields one record.
  cars.reserve(table->get_object().size());
  // The record's id comes from inside the object, not from its key.
  for (const auto& member : table->get_object()) cars.push_back(car_from(member.value()));
  return cars;
}

std::vector<LevelDef> parse_levels(std::string_view reply) { return table_of<LevelDef>(reply, "levels", level_from); }

std::vector<IndustryNodeDef> parse_industry_node_defs(std::string_view reply) {
  // The industry file names its array "levels" too.
  return table_of<IndustryNodeDef>(reply, "levels", industry_from);
}

std::vector<MixtureDef> parse_mixture_defs(std::string_view reply) {
  // table_of only views the decoded text and has copied the records out by the time it returns, so
  // the text need not be kept.
  return table_of<MixtureDef>(decode_unicode_escapes(reply), "mixture_defs", mixture_from);
}

int car_index(const std::vector<CarDef>& cars, int32_t id) { return index_of(cars, id); }

int industry_index(const std::vector<IndustryNodeDef>& industries, int32_t id) { return index_of(industries, id); }

// Two kinds of position are in play: selected indexes the options, car_index the full table. If
// only cars 1 and 3 of the table are offered, the options are numbered 0 and 1, and saving the
// name of car 3 gives selected 1 with car_index 3.
TrainKindChoice offered_train_kinds(const std::vector<CarDef>& cars, std::string_view saved_selection) {
  TrainKindChoice choice;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (!offered(cars[i])) continue;
    choice.options.push_back(TrainKindOption{cars[i].name, static_cast<int>(i)});
    // Overwritten at each match, so the last of several offered cars with the same name wins. A
    // saved name whose car is not offered is never compared and leaves -1.
    if (cars[i].name == saved_selection) choice.selected = static_cast<int>(choice.options.size()) - 1;
  }
  return choice;
}

int offered_car_index(const std::vector<CarDef>& cars, std::string_view name) {
  // Reuses the full selection instead of searching by name, so a car that is not offered cannot be
  // returned and duplicate names resolve the same way in both functions.
  const TrainKindChoice choice = offered_train_kinds(cars, name);
  // Translates the option position back into a table position; -1 has to be caught first, as it
  // would become a huge index once cast.
  return choice.selected < 0 ? -1 : choice.options[static_cast<std::size_t>(choice.selected)].car_index;
}

}  // namespace railmate
