/*
 * Builds house and industry data in memory, so tests can use definitions without loading any. Two
 * helpers fill a fixed set of fields, and the table at the end is made with one of them.
 */
#pragma once

#include <string>
#include <vector>

#include "game/definitions.h"
#include "session/player_data.h"

namespace railmate::testing_support {

// All six arguments share a type, so swapped ones still compile; pt is the same for every building
// made here.
inline Building building(int32_t id, int32_t pid, int32_t hc, int32_t iu, int32_t x, int32_t y) {
  Building b;
  b.id = id;
  b.pid = pid;
  b.hc = hc;
  b.pt = 2;
  b.iu = iu;
  b.pos_x = x;
  b.pos_y = y;
  return b;
}

// Level and cost are text, while the harvest points are a number.
inline IndustryNodeDef industry(const std::string& id, const std::string& name, const std::string& level,
                                int32_t harvest_points, const std::string& soft_cost) {
  IndustryNodeDef def;
  def.id = id;
  def.name = name;
  def.level = level;
  def.capacity = "6";
  def.production_rate = "2";
  def.harvest_point_to_next_level = harvest_points;
  def.soft_cost = soft_cost;
  def.cargo_ids = {{"1", "30", "1"}};
  return def;
}

// 小屋 levels 2 and 3 (the next costs 800), then a kind whose last level tops the table.
inline const std::vector<IndustryNodeDef> kIndustries{industry("20", "小屋", "2", 50, "100"),
                                                      industry("21", "小屋", "3", 0, "800"),
                                                      industry("30", "农场", "1", 10, "5")};

}  // namespace railmate::testing_support
