#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The game's start page: its flash parameters carry the player's game id and access token.
std::string start_page_html(const std::string& site, int64_t fbuid, const std::string& fbtok);
// The start page for credentials the platform does not know.
std::string login_again_html();
std::string banner_html(const std::string& site);
std::string products_list_json();

}  // namespace sim
