#pragma once

#include <string>

#include "game/definitions.h"

namespace railmate::testing_support {

// A train kind with the fields the train list and the upgrades read.
inline CarDef car(const std::string& id, const std::string& name, const std::string& max_cars,
                  const std::string& capacity_bonus, const std::string& kph, const std::string& soft_cost = "") {
  CarDef def;
  def.id = id;
  def.name = name;
  def.max_cars = max_cars;
  def.capacity_bonus = capacity_bonus;
  def.kph = kph;
  def.soft_cost = soft_cost;
  return def;
}

}  // namespace railmate::testing_support
