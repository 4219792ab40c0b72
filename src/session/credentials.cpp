#include "credentials.h"

#include <QByteArray>

#include "core/activity_log.h"
#include "core/app_config.h"
#include "game_services.h"
#include "net/http_client.h"
#include "retry_pause.h"
#include "session.h"
#include "core/text.h"

namespace railmate {

namespace {

constexpr int64_t kOpenInfoPauseUs = 1'000;

// Values from outside go into URLs percent-encoded, so none can add or cut query parameters;
// the usual values (digits, letters) are sent unchanged.
std::string query_value(std::string_view value) {
  return QByteArray::fromRawData(value.data(), static_cast<qsizetype>(value.size())).toPercentEncoding().toStdString();
}

HttpRequest get(std::string url, std::string extra_headers = {}) {
  HttpRequest request;
  request.url = std::move(url);
  request.extra_headers = std::move(extra_headers);
  return request;
}

std::string start_page_url(const Session& session) {
  return session.game_base_url + "/?openid=" + query_value(session.openid) + "&openkey=" + query_value(session.openkey);
}

// Asks the application-support server until it gives both openid and openkey.
void fetch_open_info(GameServices& services, int64_t base_pause_us) {
  Session& session = services.session;
  RetryPause pause(base_pause_us);
  const std::string url = open_info_url(services);
  for (;;) {
    session.openid.clear();
    session.openkey.clear();
    const std::string reply = services.http.http_request(get(url));
    session.openid = text_between(reply, "\"openid\":\"", "\"");
    session.openkey = text_between(reply, "\"openkey\":\"", "\"");
    if (!session.openid.empty() && !session.openkey.empty()) return;
    pause.after_failure(services.clock);
  }
}

// Opens the game's start page for fbuid and fbtok, then announces the session.
void open_game_page(GameServices& services) {
  Session& session = services.session;
  const std::string page_url = start_page_url(session);
  const std::string page = utf8_to_local(services.http.http_request_bytes(get(page_url)).body);
  session.fbuid = start_page_fbuid(page);
  session.fbtok = start_page_fbtok(page);
  services.http.http_request(get(session.game_base_url + "/?act=banner", "Referer: " + page_url + "\r\n"));
}

}  // namespace

std::string open_info_url(const GameServices& services) {
  return services.config.qzone_app_support + "/cgi-bin/appstage/userapp_getopeninfo.cgi?uin=" +
         query_value(services.session.qq) + "&s=0.9189160228334099&g_tk=" + query_value(services.session.g_tk) +
         "&appid=16641";
}

std::string start_page_fbuid(std::string_view page) { return text_between(page, "my_fbuid=", "&"); }

std::string start_page_fbtok(std::string_view page) {
  std::string token = text_between(page, "access_token=", "&");
  for (std::size_t at = token.find("%7C"); at != std::string::npos; at = token.find("%7C", at + 1)) {
    token.replace(at, 3, "|");
  }
  return token;
}

void open_credentials(GameServices& services) {
  services.log.log_line("获取KEY中...");
  fetch_open_info(services, kOpenInfoPauseUs);
  services.log.log_line("登录游戏...");
  open_game_page(services);
  services.log.log_line("初始化数据...");
}

void reopen_session(GameServices& services) {
  fetch_open_info(services, 0);
  open_game_page(services);
}

}  // namespace railmate
