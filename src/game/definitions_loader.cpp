/*
 * Downloads four JSON definition files from the session's game server one after another and parses
 * each into its table. The stop is looked at after each file, so a stopped load keeps the tables
 * replaced so far, including the one whose download had just ended, and leaves the later ones
 * untouched.
 */
#include "definitions_loader.h"

#include "net/http_client.h"
#include "session/game_client.h"

namespace railmate {

namespace {

std::string fetch(GameClient& game, std::string_view path) {
  HttpRequest request;
  request.url = game.session().game_base_url + std::string(path);
  request.extra_headers = game_referer_line(game.config());
  return game.http().http_request(request);
}

}  // namespace

LoadOutcome load_definitions(GameClient& game, std::string_view saved_selection, DefinitionTables& tables,
                             TrainKindChoice& train_kinds) {
  tables.car_defs = parse_car_defs(fetch(game, "/vos/car_defs.json?version=12.049"));
  // Done before the stop check, so the offered kinds match the car table just stored even when the
  // load ends here.
  train_kinds = offered_train_kinds(tables.car_defs, saved_selection);
  if (game.stopped()) return LoadOutcome::Stopped;
  tables.levels = parse_levels(fetch(game, "/vos/levels.json?version=12.049"));
  if (game.stopped()) return LoadOutcome::Stopped;
  tables.industry_node_defs = parse_industry_node_defs(fetch(game, "/vos/industry_node_defs.json?version=12.049"));
  if (game.stopped()) return LoadOutcome::Stopped;
  tables.mixture_defs = parse_mixture_defs(fetch(game, "/vos/midautumn_defs.json?version=12.145"));
  return game.stopped() ? LoadOutcome::Stopped : LoadOutcome::Loaded;
}

}  // namespace railmate
