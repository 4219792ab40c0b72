#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The JSON text of a definition file by its base name ("car_defs", "levels",
// "industry_node_defs", "midautumn_defs", "cargo_defs"); nullopt for any other name.
std::optional<std::string> definition_file(std::string_view name);

}  // namespace sim
