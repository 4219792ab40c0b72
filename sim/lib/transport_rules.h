#pragma once

#include <optional>
#include <string>

#include "http_server.h"

namespace sim {

// Why a request is not one the program's HTTP client sends to that address (version, Host,
// chunked body, its default headers, content headers, method, Referer, query), or nullopt when
// it is. `static_base` is the picture-cache server whose loader the game's files are asked
// from. Requests the embedded browser makes (quick login, the maker's pages) are not judged.
std::optional<std::string> transport_fault(const Request& request, const std::string& static_base);

// The address the client asked for: "http://" + Host + target.
std::string asked_url(const Request& request);

}  // namespace sim
