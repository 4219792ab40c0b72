/*
 * Fills two linked tables: the passenger kinds fetched from the game, and the buildings that give
 * the kind picked among them. load_cargo_catalogue downloads the kinds, and cargo_rows stores each
 * kind's id as its row's data value. show_cargo_buildings reads that id back and has
 * cargo_building_rows scan the industry records on a worker thread, so the passenger table has to
 * be loaded before a lookup can find a row.
 */
#include "cargo_catalogue.h"

#include <boost/json/monotonic_resource.hpp>
#include <algorithm>
#include <cmath>

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "core/stop.h"
#include "core/threads.h"
#include "net/http_client.h"
#include "session/game_client.h"

namespace railmate {

namespace {

// The commas at both ends of the list and around the searched code make only whole codes match:
// code 8 is looked up as ",8,", which hits neither ",86," nor ",38,".
constexpr std::string_view kEverywhereKinds = ",86,89,91,88,85,87,38,44,81,80,83,";
constexpr double kEpsilon = 0.0000001;

}  // namespace

std::vector<TableRow> cargo_rows(std::string_view reply) {
  // Declared before the document, and so destroyed after it, because the parsed values live in
  // this arena.
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  std::vector<TableRow> rows;
  if (!document) return rows;
  const boost::json::value* kinds = json_member(&*document, "cargo_defs");
  if (kinds == nullptr || !kinds->is_object()) return rows;
  for (const auto& member : kinds->get_object()) {
    const boost::json::value& kind = member.value();
    const std::string number = std::to_string(rows.size() + 1);
    const auto id = truncate_to_int64(json_number(json_member(&kind, "id")));
    rows.push_back(
        TableRow{number,
                 {number, json_unquoted(json_member(&kind, "display_name")), json_unquoted(json_member(&kind, "xp"))},
                 id});
  }
  return rows;
}

void load_cargo_catalogue(GameClient& game, CargoCatalogue& catalogue) {
  HttpRequest request;
  request.url = game.session().game_base_url + "/vos/cargo_defs.json?version=12.109";
  request.extra_headers = game_referer_line(game.config());
  // Emptied before the request, so rows of an earlier load do not stand while the reply is
  // awaited; an unusable reply leaves the table empty.
  catalogue.passengers.clear();
  catalogue.passengers.set_rows(cargo_rows(game.http().http_request(request)));
}

std::vector<TableRow> cargo_building_rows(const std::vector<IndustryNodeDef>& industries, int64_t code) {
  const bool everywhere = kEverywhereKinds.find("," + std::to_string(code) + ",") != std::string_view::npos;
  std::vector<TableRow> rows;
  for (const IndustryNodeDef& industry : industries) {
    const bool gives =
        everywhere || std::any_of(industry.cargo_ids.begin(), industry.cargo_ids.end(), [&](const NodeCargo& c) {
          // The record holds the id as text, so both sides are compared as numbers within a small
          // tolerance.
          return std::abs(text_to_number(c.cargo_def_id) - static_cast<double>(code)) <= kEpsilon;
        });
    if (!gives) continue;
    const std::string number = std::to_string(rows.size() + 1);
    rows.push_back(TableRow{number, {number, industry.name}});
  }
  return rows;
}

void show_cargo_buildings(const StopSource& stop, CargoCatalogue& catalogue,
                          const std::vector<IndustryNodeDef>& industries, int row) {
  if (catalogue.lookup_running || row < 0 || row >= catalogue.passengers.size()) return;
  catalogue.lookup_running = true;
  catalogue.buildings.clear();
  // Read before the worker starts, so the worker needs only this number and the industry records,
  // not the table model.
  const int64_t code = catalogue.passengers.value(row);
  std::vector<TableRow> rows;
  if (run_and_wait(stop, [&] { rows = cargo_building_rows(industries, code); }) == WaitResult::Done) {
    catalogue.buildings.set_rows(std::move(rows));
  }
  // Reached whether the wait finished or was cut short; with the flag left set, every later
  // selection would be ignored.
  catalogue.lookup_running = false;
}

}  // namespace railmate
