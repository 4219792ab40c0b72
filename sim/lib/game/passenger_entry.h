#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json.hpp>

#include "game/world.h"

namespace sim {

// A decimal integer filling the whole text, or nullopt.
std::optional<int64_t> whole_number(std::string_view text);

// A platform entry "code|mark" of a request, of a known passenger kind; throws a Refusal otherwise.
Passenger platform_entry(const boost::json::value& value);

}  // namespace sim
