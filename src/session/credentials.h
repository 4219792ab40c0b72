#pragma once

#include <string>
#include <string_view>

namespace railmate {

struct AppConfig;
struct Session;

// The pieces of opening a game session (GameClient::open_credentials): the application-support
// URL that gives openid and openkey, the game's start page, and the fbuid and fbtok found in a
// start page ("%7C" in the token stands for "|").
std::string open_info_url(const Session& session, const AppConfig& config);
// openid and openkey in the reply of the application-support URL; each empty when missing.
struct OpenInfo {
  std::string openid;
  std::string openkey;
};
OpenInfo read_open_info(std::string_view reply);
std::string start_page_url(const Session& session);
std::string start_page_fbuid(std::string_view page);
std::string start_page_fbtok(std::string_view page);

}  // namespace railmate
