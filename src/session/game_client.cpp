#include "game_client.h"

#include "core/activity_log.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/text.h"
#include "credentials.h"
#include "net/body_consumer.h"
#include "net/http_client.h"
#include "retry_pause.h"

namespace railmate {

namespace {

constexpr int64_t kOpenInfoPauseUs = 1'000;

// Hands on a body up to its first zero byte, as the text transport reads it.
class TextPieces final : public BodyConsumer {
 public:
  explicit TextPieces(BodyConsumer& next) : next_(next) {}
  void expect(std::size_t bytes) override { next_.expect(bytes); }
  void take(std::string_view piece) override {
    if (ended_) return;
    const std::size_t zero = piece.find('\0');
    ended_ = zero != std::string_view::npos;
    next_.take(piece.substr(0, zero));
  }

 private:
  BodyConsumer& next_;
  bool ended_ = false;
};

HttpRequest get(std::string url, std::string extra_headers = {}) {
  HttpRequest request;
  request.url = std::move(url);
  request.extra_headers = std::move(extra_headers);
  return request;
}

}  // namespace

GameClient::GameClient(Clock& clock, HttpClient& http, ActivityLog& log, const AppConfig& config)
    : clock_(&clock), http_(&http), log_(&log), config_(&config) {}

bool GameClient::stopped() const { return clock_->stop().requested(); }

HttpRequest GameClient::http_request_for(const GameRequest& request, bool log_refused) {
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
  return http_request;
}

std::string GameClient::exchange(const GameRequest& request, bool log_refused) {
  const HttpRequest http_request = http_request_for(request, log_refused);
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

bool GameClient::reply_ok(std::string_view reply) { return reply_ok(ReplyVerdict::of(reply)); }

bool GameClient::reply_ok(const ReplyVerdict& verdict) {
  if (verdict.empty()) return false;
  if (verdict.accepted()) return true;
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

bool GameClient::post_streamed(const GameRequest& request, BodyConsumer& consumer) {
  HttpRequest streamed = http_request_for(request, true);
  TextPieces text(consumer);
  streamed.body_consumer = request.transport == GameTransport::Text ? &text : &consumer;
  if (request.transport == GameTransport::Timed) return !http_->http_request_timed(streamed).header_block.empty();
  return !http_->http_request_bytes(streamed).header_block.empty();
}

std::string GameClient::post_checked(const GameRequest& request) {
  std::string reply = exchange(request, true);
  // Called for its effect: a refused reply reopens the session for later posts, while the caller
  // still receives the refused reply.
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
  // The start page's URL, openid and openkey included, goes along as the Referer; the reply is not
  // used.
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

// Unlike open_credentials it starts from a pause of 0 and logs nothing. A stop during the page
// load gives false, since fbuid and fbtok may then be empty.
bool GameClient::reopen_session() {
  if (!fetch_open_info(0)) return false;
  open_game_page();
  return !stopped();
}

// Copies just the values that opening a session sets; the rest of session_, such as the game's
// base URL, stays as it is.
void GameClient::adopt_credentials(const GameClient& worker) {
  session_.openid = worker.session_.openid;
  session_.openkey = worker.session_.openkey;
  session_.fbuid = worker.session_.fbuid;
  session_.fbtok = worker.session_.fbtok;
}

}  // namespace railmate
