#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "request_body.h"

namespace railmate {

struct AppConfig;
struct GameServices;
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
  int64_t pause_us = 0;  // game_call: pause between posts (the first few; then it backs off)
};

// Judges a game reply: true when accepted. False for an empty reply, and when the reply is an
// error or carries the expiry message; then the session has been re-opened and the caller posts
// again with a rebuilt body.
bool reply_ok(GameServices& services, std::string_view reply);

// Posts until reply_ok accepts the reply and returns it. No limit on the posts; after repeated
// failures in a row the pause doubles up to 30 s.
std::string game_call(GameServices& services, const GameRequest& request);

// One exchange, nothing judged: the reply body, empty on failure.
std::string game_post_once(GameServices& services, const GameRequest& request);

// One exchange whose reply goes through reply_ok only to re-open an expired session; the reply is
// returned whatever the check said.
std::string game_post_checked(GameServices& services, const GameRequest& request);

// The full address of a request on the session's game server.
std::string game_request_url(const Session& session, const GameRequest& request);

}  // namespace railmate
