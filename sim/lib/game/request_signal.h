#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// The signature a signed request carries: MD5 (lower-case hex) of the payload, the salt, the
// marker and the player's request sequence number in decimal.
std::string request_signal(std::string_view payload, std::string_view salt, std::string_view marker, int64_t sec);

}  // namespace sim
