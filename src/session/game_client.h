#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/stop.h"
#include "game_api.h"
#include "reply_verdict.h"
#include "session.h"

namespace railmate {

class ActivityLog;
class BodyConsumer;
class Clock;
class HttpClient;
struct HttpRequest;
class RetryPause;
struct AppConfig;

// The game session of the logged-in account and the ways of talking to its game server. It holds
// no front-end: what a person must hear about is the caller's to tell. Every retry loop ends
// once the stop is requested.
class GameClient {
 public:
  // The clock's stop ends every wait and retry loop.
  GameClient(Clock& clock, HttpClient& http, ActivityLog& log, const AppConfig& config);

  Session& session() { return session_; }
  const Session& session() const { return session_; }

  // Posts until reply_ok accepts the reply and returns it; nullopt once the stop is requested.
  // No limit on the posts otherwise; after repeated failures in a row the pause doubles up to
  // 30 s.
  std::optional<std::string> game_call(const GameRequest& request);

  // One exchange, nothing judged: the reply body, empty on failure.
  std::string post_once(const GameRequest& request);
  // post_once with the reply going to `consumer` piece by piece while it arrives, on the HTTP
  // client's thread; the pieces are what post_once would return. False when the exchange gave
  // no reply: what the consumer took then counts for nothing, as post_once's empty reply.
  bool post_streamed(const GameRequest& request, BodyConsumer& consumer);

  // One exchange whose reply goes through reply_ok only to re-open an expired session; the reply
  // is returned whatever the check said.
  std::string post_checked(const GameRequest& request);

  // Judges a game reply: true when accepted. False for an empty reply, and when the reply is an
  // error or carries the expiry message; then the session has been re-opened (unless stopped)
  // and the caller posts again with a rebuilt body.
  bool reply_ok(std::string_view reply);
  // The same for a reply judged while it arrived.
  bool reply_ok(const ReplyVerdict& verdict);

  // Full start of the session: openid and openkey from the application-support server, then
  // fbuid and fbtok from the game's start page, with the log lines "获取KEY中...", "登录游戏..."
  // and "初始化数据...". False when the stop ended it.
  bool open_credentials();
  // The same requests, silently: run when a game reply says the session has expired.
  bool reopen_session();

  // A client with its own copy of the session, for a worker thread or a load whose waits run
  // other handlers of this thread: a re-open there never races with them; adopt_credentials
  // takes back what the copy renewed.
  GameClient worker_copy() const { return *this; }
  void adopt_credentials(const GameClient& worker);

  Clock& clock() const { return *clock_; }
  HttpClient& http() const { return *http_; }
  ActivityLog& log() const { return *log_; }
  const AppConfig& config() const { return *config_; }
  bool stopped() const;

 private:
  HttpRequest http_request_for(const GameRequest& request, bool log_refused);
  std::string exchange(const GameRequest& request, bool log_refused);
  WaitResult pause_before_retry(RetryPause& pause, const std::string& what);
  bool fetch_open_info(int64_t base_pause_us);
  void open_game_page();

  Clock* clock_;
  HttpClient* http_;
  ActivityLog* log_;
  const AppConfig* config_;
  Session session_;
};

}  // namespace railmate
