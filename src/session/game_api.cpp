#include "game_api.h"

#include "core/activity_log.h"
#include "core/app_config.h"
#include "credentials.h"
#include "game_services.h"
#include "net/http_client.h"
#include "retry_pause.h"
#include "session.h"
#include "core/text.h"

namespace railmate {

namespace {

constexpr std::string_view kExpiryMessage = "\"您长期没有操作或者帐号在别处登陆。";

std::string send(GameServices& services, const HttpRequest& http_request, GameTransport transport) {
  switch (transport) {
    case GameTransport::Text: return services.http.http_request(http_request);
    case GameTransport::Bytes: return services.http.http_request_bytes(http_request).body;
    case GameTransport::Timed: return services.http.http_request_timed(http_request).body;
  }
  return {};
}

// One exchange with a body built from the current session. Members left out of the body are
// logged when `log_refused` is set (once per call, not once per post).
std::string exchange(GameServices& services, const GameRequest& request, bool log_refused) {
  HttpRequest http_request;
  http_request.url = game_request_url(services.session, request);
  http_request.method = request.method == GameMethod::Post ? "POST" : "GET";
  http_request.extra_headers = game_referer_line(services.config);
  if (request.body) {
    const RequestBody body = request.body(services.session);
    http_request.body = body.text();
    if (log_refused) {
      for (const std::string& member : body.refused()) {
        services.log.log_line("请求 " + request.name + " 的 " + member + " 不是数字, 未发送");
      }
    }
  }
  return send(services, http_request, request.transport);
}

}  // namespace

std::string game_referer_line(const AppConfig& config) {
  return "Referer: " + config.game_static + "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2\r\n";
}

std::string game_request_url(const Session& session, const GameRequest& request) {
  return session.game_base_url + "/traindb/" + request.name + request.query;
}

bool reply_ok(GameServices& services, std::string_view reply) {
  if (reply.empty()) return false;
  if (reply == "{\"res\":0}") return true;
  if (utf8_to_local(reply).find(kExpiryMessage) != std::string::npos ||
      reply.find("{\"res\":0,") == std::string_view::npos) {
    reopen_session(services);
    return false;
  }
  return true;
}

std::string game_call(GameServices& services, const GameRequest& request) {
  RetryPause pause(request.pause_us);
  std::string reply = exchange(services, request, true);
  while (!reply_ok(services, reply)) {
    pause.after_failure(services.clock);
    reply = exchange(services, request, false);
  }
  return reply;
}

std::string game_post_once(GameServices& services, const GameRequest& request) {
  return exchange(services, request, true);
}

std::string game_post_checked(GameServices& services, const GameRequest& request) {
  std::string reply = exchange(services, request, true);
  reply_ok(services, reply);
  return reply;
}

}  // namespace railmate
