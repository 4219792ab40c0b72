#include "definitions_loader.h"

#include "session/game_api.h"
#include "session/game_services.h"
#include "net/http_client.h"
#include "session/session.h"

namespace railmate {

namespace {

std::string fetch(GameServices& services, std::string_view path) {
  HttpRequest request;
  request.url = services.session.game_base_url + std::string(path);
  request.extra_headers = game_referer_line(services.config);
  return services.http.http_request(request);
}

}  // namespace

void load_definitions(GameServices& services, std::string_view saved_selection, DefinitionTables& tables,
                      TrainKindChoice& train_kinds) {
  tables.car_defs = parse_car_defs(fetch(services, "/vos/car_defs.json?version=12.049"));
  train_kinds = offered_train_kinds(tables.car_defs, saved_selection);
  tables.levels = parse_levels(fetch(services, "/vos/levels.json?version=12.049"));
  tables.industry_node_defs = parse_industry_node_defs(fetch(services, "/vos/industry_node_defs.json?version=12.049"));
  tables.mixture_defs = parse_mixture_defs(fetch(services, "/vos/midautumn_defs.json?version=12.145"));
}

}  // namespace railmate
