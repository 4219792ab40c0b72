#pragma once

#include <optional>
#include <string>

#include "http_server.h"

namespace sim {

// The text on the maker's site page by which the program knows the page is intact.
inline constexpr const char* kMakerSiteMark = "railmate-maker-site";
// The program's own version: the version page answers "2" (nothing newer) while the latest
// version is this one.
inline constexpr const char* kProgramVersion = "5.5";

// The maker's pages under /maker/: version, download and site.
std::optional<Response> maker_page(const Request& request, const std::string& latest_version);

}  // namespace sim
