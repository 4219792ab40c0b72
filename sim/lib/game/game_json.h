#pragma once

#include <string>

#include <boost/json.hpp>

namespace sim {

// JSON text as the game writes it: compact, integers as integers, and every non-ASCII
// character as a lower-case \u escape (names stay ASCII on the wire).
std::string game_json(const boost::json::value& value);
void append_game_json(std::string& out, const boost::json::value& value);
void append_game_string(std::string& out, std::string_view text);

}  // namespace sim
