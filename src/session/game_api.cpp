/*
 * Describes game requests as data: a name, a transport and a function that builds the body from
 * whatever session it is given when the request is sent.
 */
#include "game_api.h"

#include "core/app_config.h"
#include "session.h"

namespace railmate {

std::string game_referer_line(const AppConfig& config) {
  return "Referer: " + config.game_static + "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2\r\n";
}

GameRequest game_post(std::string name, GameTransport transport, std::function<RequestBody(const Session&)> body) {
  GameRequest request;
  request.name = std::move(name);
  request.transport = transport;
  request.body = std::move(body);
  return request;
}

// The uid is stored in the function, while fbtok is read from the session at each call.
GameRequest profiles_list_request(std::string uid) {
  return game_post("ProfilesList", GameTransport::Text, [uid = std::move(uid)](const Session& s) {
    return RequestBody().string_array("ids", {uid}).string("fbtok", s.fbtok);
  });
}

std::string game_request_url(const Session& session, const GameRequest& request) {
  return session.game_base_url + "/traindb/" + request.name + request.query;
}

}  // namespace railmate
