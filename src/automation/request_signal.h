#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace railmate {

struct AppConfig;

// The `signal` of a PlatformUpdate or getCargoMap: the MD5 of payload, salt, marker and the
// player's request sequence number `sequence` (sec), in lower-case hex. Empty when the hash
// service fails; the request then goes out anyway and the game decides.
std::string request_signal(const AppConfig& config, std::string_view payload, int32_t sequence);

}  // namespace railmate
