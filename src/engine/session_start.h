#pragma once

#include <cstdint>

#include "automation/hangup.h"
#include "account_session.h"

namespace railmate {

// A failed ProfilesList repeats the whole start as a full start. Against a server that keeps
// failing the repeats pause: 2 s for the first three, then doubling up to 30 s, so a broken
// server is not hammered with logins.
inline constexpr int64_t kRestartPauseUs = 2'000'000;

inline constexpr const char* kMaintenanceMarker = "SQLSTATE[HY000] [1040] Too many connections";
inline constexpr const char* kMaintenanceQuestion =
    "服务器维护!  或 当前 服务器负载 无法登陆! (可以自行登陆网页游戏 看是否可以登陆)\r\n是否继续进行登陆?";

// Brings the account's session to a running hang-up: credentials (full
// only), definitions, the player's name, player data, friends, houses, trains and tables,
// rewards, collections, route requests; then the hang-up starts. A partial start keeps the
// credentials and only reloads the game data. Returns when the whole sequence is done; events
// keep being handled in its waits.
SessionStart start_game_session(AccountSession& session, SessionStartKind kind);

}  // namespace railmate
