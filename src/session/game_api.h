#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "request_body.h"

namespace railmate {

struct AppConfig;
struct Session;

// The extra header line of every game request: the Referer of the game's loader on the
// picture-cache server, ending in CR LF.
std::string game_referer_line(const AppConfig& config);

enum class GameTransport {
  Text,   // http_request: the body up to its first zero byte
  Bytes,  // http_request_bytes: the whole body
  Timed,  // http_request_timed with its default limit
};

enum class GameMethod { Post, Get };

// One game request. The body is built anew from the session before every post, so a post that
// follows a re-open carries the renewed credentials.
struct GameRequest {
  std::string name;   // e.g. "MyDataList"
  std::string query;  // appended after the name as given, e.g. "?page=1"; usually empty
  GameMethod method = GameMethod::Post;
  GameTransport transport = GameTransport::Text;
  std::function<RequestBody(const Session&)> body;  // may be empty for a GET
  int64_t pause_us = 0;  // GameClient::game_call: pause between posts (the first few; then it backs off)
};

// A POST of `name` through `transport`, with `body` built from the session before every post.
GameRequest game_post(std::string name, GameTransport transport, std::function<RequestBody(const Session&)> body);

// ProfilesList for one player: the reply names the player ("name").
GameRequest profiles_list_request(std::string uid);

// The full address of a request on the session's game server.
std::string game_request_url(const Session& session, const GameRequest& request);

}  // namespace railmate
