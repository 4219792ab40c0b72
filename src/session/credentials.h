#pragma once

#include <string>
#include <string_view>

namespace railmate {

struct GameServices;

// Full start: asks the application-support server for openid and openkey until it gives both,
// opens the game's start page for fbuid and fbtok and announces the session, with the log lines
// "获取KEY中...", "登录游戏..." and "初始化数据...".
void open_credentials(GameServices& services);

// The same requests, silently: run when a game reply says the session has expired.
void reopen_session(GameServices& services);

// The pieces, for tests and the start page: the application-support URL of the session, and the
// fbuid and fbtok found in a start page ("%7C" in the token stands for "|").
std::string open_info_url(const GameServices& services);
std::string start_page_fbuid(std::string_view page);
std::string start_page_fbtok(std::string_view page);

}  // namespace railmate
