#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

// The game's definition tables, rebuilt from the files under /vos/ at every session start and
// read-only in between. Texts are as received; numbers the game sends as strings stay texts.

struct CarDef {
  std::string id;
  std::string xp_bonus;
  std::string stop_lock;
  std::string speed;
  std::string max_cars;
  std::string hauls_car_def;
  std::string offset;
  std::string name;
  std::string soft_cost;
  std::string image_source;
  std::string kph;
  std::string category;
  std::string is_backwards;
  std::string anims_config;
  std::string player_level_lock;
  std::string max_stops;
  std::string wall_post_reward;
  std::string hard_cost;
  std::string tender_car_def;
  std::string description;
  std::string capacity_bonus;
  std::string vertical_offset;
  std::string arrival_sound;
  std::string departure_sound;
  std::string rolling_sound_loop;
  std::string engine_cruise_sound_loop;
  std::string display;
  std::string thumbnail_source;
};

struct LevelDef {
  std::string level;
  std::string name;
  std::string exp;  // experience total at which the level is reached
};

struct NodeCargo {
  std::string id;
  std::string cargo_def_id;
  std::string weight;
};

struct IndustryNodeDef {
  std::string id;
  std::string name;
  std::string level;
  std::string player_level_lock;
  std::string capacity;
  int32_t hard_cost = 0;
  std::string soft_cost;
  std::string image_source;
  std::string x_offset;
  std::string y_offset;
  int32_t harvest_point_to_next_level = 0;
  std::string node_def_id;
  std::string production_rate;
  std::string thumbnail_source;
  std::string anims_config;
  std::string display;
  std::vector<NodeCargo> cargo_ids;
};

struct MixtureDef {
  std::string id;
  std::string name;
  std::string rate;
  std::string total;
};

// Records count from 0; a position of -1 means none. Every table is empty until the first load.
struct DefinitionTables {
  std::vector<CarDef> car_defs;
  std::vector<LevelDef> levels;
  std::vector<IndustryNodeDef> industry_node_defs;
  std::vector<MixtureDef> mixture_defs;
};

// Each parser takes a whole reply and gives the table it describes; an empty or unparsable
// reply, or one without the expected top-level member, gives an empty table.
std::vector<CarDef> parse_car_defs(std::string_view reply);
std::vector<LevelDef> parse_levels(std::string_view reply);
std::vector<IndustryNodeDef> parse_industry_node_defs(std::string_view reply);
// The reply's escapes are decoded first (decode_unicode_escapes), as the game sends them.
std::vector<MixtureDef> parse_mixture_defs(std::string_view reply);

// Position of the first record whose id, read as an integer, is `id`; -1 when none.
int car_index(const std::vector<CarDef>& cars, int32_t id);
int industry_index(const std::vector<IndustryNodeDef>& industries, int32_t id);

// A train kind that can be chosen for automatic upgrading.
struct TrainKindOption {
  std::string name;
  int car_index = -1;  // position in car_defs
};

// The train kinds offered for upgrading and which one is selected: the last offered kind whose
// name equals the saved selection (the account's 升级列车 setting), -1 when none.
struct TrainKindChoice {
  std::vector<TrainKindOption> options;
  int selected = -1;  // index into options
};

// Offers every car with soft_cost above zero, display at least 1 and a thumbnail, in table order.
TrainKindChoice offered_train_kinds(const std::vector<CarDef>& cars, std::string_view saved_selection);

// The car index of the offered kind the selection `name` picks (as offered_train_kinds selects
// it), -1 when none.
int offered_car_index(const std::vector<CarDef>& cars, std::string_view name);

}  // namespace railmate
