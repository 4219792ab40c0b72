#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sim {

// The game's fixed tables. The definition files under /vos/ are written from them, and the
// world's rules (capacities, prices, rewards) read them, so both always agree.

struct CarKind {
  int id;
  std::string_view name;
  int kph;
  int max_cars;
  int capacity_bonus;
  int soft_cost;  // 0: cannot be bought
  int xp_bonus;   // percent added to the exp of a trip
  int level_lock;
  bool display;
  bool thumbnail;
  int capacity() const { return max_cars * capacity_bonus; }
  bool buyable() const { return soft_cost > 0 && display && thumbnail; }
};

struct IndustryLevel {
  int id;
  int kind;  // node_def_id: the building kind; its levels follow each other in the table
  std::string_view name;
  int level;
  int capacity;
  int soft_cost;
  int harvest_points_to_next;  // 0 at the top level
  int minutes_per_passenger;   // production_rate
  std::vector<int> cargo;
};

struct CargoKind {
  int id;
  std::string_view name;
  int xp;
};

struct MixtureKind {
  int id;
  std::string_view name;
  int rate;
  int total;
};

struct CollectionKind {
  int set;  // 1..4
  int key;  // member name in the collection reply
  int tier;
  int goal;
  std::string_view name;
  std::vector<int> codes;
};

std::span<const CarKind> car_kinds();
std::span<const IndustryLevel> industry_levels();
std::span<const CargoKind> cargo_kinds();
std::span<const MixtureKind> mixture_kinds();
std::span<const CollectionKind> collection_kinds();

// Experience needed for each player level, level 1 first (61 levels).
std::span<const int64_t> level_thresholds();
std::string_view level_title(int level);

const CarKind* find_car(int id);
const CargoKind* find_cargo(int id);
// Position of an industry level in the table, or nullopt.
std::optional<std::size_t> industry_index(int id);
const CollectionKind* collection_kind_of(int cargo_code);

// Passenger kinds every house can produce besides its own.
std::span<const int> universal_cargo();

}  // namespace sim
