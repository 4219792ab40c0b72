#pragma once

#include <cstdint>
#include <string>

namespace railmate {

class HttpClient;
class FrontEnd;
struct AppConfig;

// Accounts go into login queries as they are, so only a decimal QQ number is accepted.
bool is_qq_account(const std::string& account);

// What the QQ login operations talk through.
struct QqLoginContext {
  HttpClient& http;
  const AppConfig& config;
  FrontEnd& front_end;
};

// Outcome of the login check: the server's own code when no picture is needed, otherwise an
// empty code and the picture bytes to show.
struct CodeCheck {
  std::string code;
  std::string picture;
};

CodeCheck check_account(QqLoginContext& context, const std::string& account);

// The code in an account check's reply (its second single-quoted field) when it has the four
// characters of one; empty otherwise, and then a picture is needed.
std::string account_check_code(const std::string& reply);

struct QqLoginResult {
  enum class Status {
    LoggedIn,
    Refused,       // the server's message has been shown
    ProgramEnded,  // the reply carried no skey; the program is ending
  };
  Status status = Status::Refused;
  std::string g_tk;
};

// The server's reason for refusing a login reply: the text after its last "','" without the
// closing quote, parenthesis, semicolon and line end.
std::string login_failure_message(const std::string& reply);

QqLoginResult qq_login(QqLoginContext& context, const std::string& account, const std::string& password,
                       const std::string& code);

// Shown when a login reply or the browser's cookies hold no skey; the program then ends.
inline constexpr const char* kMissingSkeyMessage = "程序发生错误! 几率 1% 这也碰到 请联系管理员!";

struct FastLoginCheck {
  int64_t qq = 0;    // 1000 or less: nobody is logged in; 64 bits, as QQ numbers pass 2^31
  std::string g_tk;  // set when somebody is
  bool program_ended = false;
};

// The number after "USER_SPACE/" in a quick-login check's reply, 0 when there is none.
int64_t fast_login_qq(const std::string& reply, const std::string& user_space);

// Takes over a login finished in the quick-login page: who is logged in, and their g_tk.
FastLoginCheck fast_login_check(QqLoginContext& context);

// The QQ quick-login page shown in the login window's browser.
std::string quick_login_page_url(const AppConfig& config);

}  // namespace railmate
