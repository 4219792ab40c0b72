#include "game_client.h"

#include "core/activity_log.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/text.h"
#include "credentials.h"
#include "net/http_client.h"
#include "retry_pause.h"

namespace railmate {

namespace {

constexpr std::string_view kExpiryMessage = "\"您长期没有操作或者帐号在别处登陆。";
constexpr std::string_view kAcceptedStart = "{\"res\":0,";
constexpr int64_t kOpenInfoPauseUs = 1'000;

// The message is searched up to the first zero byte, as far as the reply counts as text. Its
// first Chinese character's lead byte is rare in a game reply of ids and numbers.
bool carries_expiry_message(std::string_view reply) {
  return contains_by_rare_byte(reply.substr(0, reply.find('\0')), kExpiryMessage, 1);
}

HttpRequest get(std::string url, std::string extra_headers = {}) {
  HttpRequest request;
  request.url = std::move(url);
  request.extra_headers = std::move(extra_headers);
  return request;
}

}  // namespace

bool game_reply_accepted(std::string_view reply) {
  if (reply.empty()) return false;
  if (reply == "{\"res\":0}") return true;
  // A good reply begins with the marker, so the search below ends at once for it.
  const bool marked = reply.starts_with(kAcceptedStart) || reply.find(kAcceptedStart) != std::string_view::npos;
  return marked && !carries_expiry_message(reply);
}

GameClient::GameClient(Clock& clock, HttpClient& http, ActivityLog& log, const AppConfig& config)
    : clock_(&clock), http_(&http), log_(&log), config_(&config) {}

bool GameClient::stopped() const { return clock_->stop().requested(); }

std::string GameClient::exchange(const GameRequest& request, bool log_refused) {
  HttpRequest http_request;
  http_request.url = game_request_url(session_, request);
  http_request.method = request.method == GameMethod::Post ? "POST" : "GET";
  http_request.extra_headers = game_referer_line(*config_);
  if (request.body) {
    const RequestBody body = request.body(session_);
    http_request.body = body.text();
    // Members left out of the body are logged once per call, not once per post.
    if (log_refused) {
      for (const std::string& member : body.refused()) {
        log_->log_line("请求 " + request.name + " 的 " + member + " 不是数字, 未发送");
      }
    }
  }
  switch (request.transport) {
    case GameTransport::Text: return http_->http_request(http_request);
    case GameTransport::Bytes: return http_->http_request_bytes(http_request).body;
    case GameTransport::Timed: return http_->http_request_timed(http_request).body;
  }
  return {};
}

// A loop that keeps failing says what it retries, once per back-off step, so a run that seems
// stuck shows why; the first few quick retries stay silent.
WaitResult GameClient::pause_before_retry(RetryPause& pause, const std::string& what) {
  const int failure = pause.failures() + 1;
  if (failure > RetryPause::kFailuresAtBasePause) {
    log_->log_line(what + " 连续失败 " + std::to_string(failure) + " 次, " +
                   std::to_string(pause.pause_us(failure) / 1000) + " 毫秒后重试");
  }
  return pause.after_failure(*clock_);
}

bool GameClient::reply_ok(std::string_view reply) {
  if (reply.empty()) return false;
  if (game_reply_accepted(reply)) return true;
  reopen_session();
  return false;
}

std::optional<std::string> GameClient::game_call(const GameRequest& request) {
  RetryPause pause(request.pause_us);
  if (stopped()) return std::nullopt;
  std::string reply = exchange(request, true);
  while (!reply_ok(reply)) {
    if (pause_before_retry(pause, "请求 " + request.name) == WaitResult::Stopped) return std::nullopt;
    reply = exchange(request, false);
  }
  if (stopped()) return std::nullopt;  // the reply may be cut short by the stop
  return reply;
}

std::string GameClient::post_once(const GameRequest& request) { return exchange(request, true); }

std::string GameClient::post_checked(const GameRequest& request) {
  std::string reply = exchange(request, true);
  reply_ok(reply);
  return reply;
}

bool GameClient::fetch_open_info(int64_t base_pause_us) {
  RetryPause pause(base_pause_us);
  const std::string url = open_info_url(session_, *config_);
  while (!stopped()) {
    session_.openid.clear();
    session_.openkey.clear();
    OpenInfo info = read_open_info(http_->http_request(get(url)));
    session_.openid = std::move(info.openid);
    session_.openkey = std::move(info.openkey);
    if (!session_.openid.empty() && !session_.openkey.empty()) return true;
    if (pause_before_retry(pause, "获取KEY") == WaitResult::Stopped) break;
  }
  return false;
}

// Opens the game's start page for fbuid and fbtok, then announces the session.
void GameClient::open_game_page() {
  const std::string page_url = start_page_url(session_);
  const std::string page = utf8_to_local(http_->http_request_bytes(get(page_url)).body);
  session_.fbuid = start_page_fbuid(page);
  session_.fbtok = start_page_fbtok(page);
  http_->http_request(get(session_.game_base_url + "/?act=banner", "Referer: " + page_url + "\r\n"));
}

bool GameClient::open_credentials() {
  log_->log_line("获取KEY中...");
  if (!fetch_open_info(kOpenInfoPauseUs)) return false;
  log_->log_line("登录游戏...");
  open_game_page();
  if (stopped()) return false;
  log_->log_line("初始化数据...");
  return true;
}

bool GameClient::reopen_session() {
  if (!fetch_open_info(0)) return false;
  open_game_page();
  return !stopped();
}

void GameClient::adopt_credentials(const GameClient& worker) {
  session_.openid = worker.session_.openid;
  session_.openkey = worker.session_.openkey;
  session_.fbuid = worker.session_.fbuid;
  session_.fbtok = worker.session_.fbtok;
}

}  // namespace railmate
