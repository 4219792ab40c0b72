#pragma once

#include <cstdint>
#include <string>

#include "definitions.h"

namespace railmate {

// The name of the first car, respectively industry, whose id read as an integer is `id`; empty
// when there is none.
std::string car_name_by_id(const DefinitionTables& tables, int32_t id);
std::string industry_name_by_id(const DefinitionTables& tables, int32_t id);

}  // namespace railmate
