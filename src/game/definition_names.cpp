/*
 * Looks up display names by numeric id through the position searches of the definition tables,
 * turning their -1 into an empty name before it could be used as an index.
 */
#include "definition_names.h"

namespace railmate {

std::string car_name_by_id(const DefinitionTables& tables, int32_t id) {
  const int index = car_index(tables.car_defs, id);
  return index < 0 ? std::string() : tables.car_defs[static_cast<std::size_t>(index)].name;
}

std::string industry_name_by_id(const DefinitionTables& tables, int32_t id) {
  const int index = industry_index(tables.industry_node_defs, id);
  return index < 0 ? std::string() : tables.industry_node_defs[static_cast<std::size_t>(index)].name;
}

}  // namespace railmate
