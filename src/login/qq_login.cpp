#include "qq_login.h"

#include "g_tk.h"
#include "password_digest.h"

#include "core/app_config.h"
#include "core/front_end.h"
#include "core/text.h"
#include "net/http_client.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>

namespace railmate {
namespace {

constexpr const char* kLoginAppId = "15000101";

// Like the login page's encodeURIComponent: what could end or split a query value is encoded,
// letters, digits and -_.!~*'() stay as they are.
std::string percent_encoded(const std::string& text) {
  // An & in a code becomes %26 and stays inside its parameter, while ! passes unchanged.
  return QByteArray::fromStdString(text).toPercentEncoding("!*'()").toStdString();
}

std::string login_success_page(const AppConfig& config) {
  return config.qzone_login_success + "/qzone/v5/loginsucc.html?para=izone";
}

std::string get(HttpClient& http, const std::string& url, std::string extra_headers = {}) {
  HttpRequest request;
  request.url = url;
  request.extra_headers = std::move(extra_headers);
  return http.http_request_bytes(request).body;
}

}  // namespace

bool is_qq_account(const std::string& account) {
  // Signs, spaces and text of zeros alone, such as 000, are refused; leading zeros before another
  // digit pass.
  return !account.empty() && account.size() <= 12 &&
         std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         account.find_first_not_of('0') != std::string::npos;
}

std::string account_check_code(const std::string& reply) {
  // The second single-quoted field of the reply.
  std::string code = text_between(reply, "','", "'");
  return code.size() == 4 ? code : std::string();
}

int64_t fast_login_qq(const std::string& reply, const std::string& user_space) {
  const std::string number = text_between(reply, user_space + "/", "\"");
  int64_t qq = 0;
  std::from_chars(number.data(), number.data() + number.size(), qq);
  return qq;
}

CodeCheck check_account(QqLoginContext& context, const std::string& account) {
  const std::string reply =
      get(context.http, context.config.qq_login + "/check?uin=" + account + "&appid=" + kLoginAppId);
  CodeCheck result;
  result.code = account_check_code(reply);
  if (!result.code.empty()) return result;
  result.picture = get(context.http, context.config.qq_captcha + "/getimage?aid=" + kLoginAppId + "&uin=" + account);
  return result;
}

std::string login_failure_message(const std::string& reply) {
  const std::size_t separator = reply.rfind("','");
  if (separator == std::string::npos) return {};
  const std::size_t begin = separator + 3;
  const std::size_t trailer = 5;  // "');" and the line end
  // Keeps the unsigned subtraction below from wrapping on a cut-off reply. For x('4','bad'); plus
  // CR and LF, 15 characters, begin is 7 and 15 - 5 - 7 = 3 leaves bad.
  if (reply.size() < begin + trailer) return {};
  return reply.substr(begin, reply.size() - trailer - begin);
}

QqLoginResult qq_login(QqLoginContext& context, const std::string& account, const std::string& password,
                       const std::string& code) {
  // The code goes out as typed; percent-encoding only changes characters that would otherwise
  // end the parameter, so an ordinary code is sent byte for byte.
  const std::string url = context.config.qq_login + "/login?u=" + account + "&p=" + password_digest(password, code) +
                          "&verifycode=" + percent_encoded(code) + "&aid=" + kLoginAppId +
                          "&u1=" + percent_encoded(login_success_page(context.config)) +
                          "&ptredirect=1&h=1&from_ui=1&dumy=&fp=loginerroralert&action=4-4-25516";
  HttpRequest request;
  request.url = url;
  // Sent without get(), which returns the body only: the skey has to come from this reply's
  // headers.
  const HttpReply reply = context.http.http_request_bytes(request);
  const std::string text = utf8_to_local(reply.body);

  QqLoginResult result;
  if (text.find("登录成功") == std::string::npos) {
    std::string message = login_failure_message(text);
    if (message.empty()) message = "登录失败: 登录服务器没有给出回复";
    context.front_end.show_message(message);
    result.status = QqLoginResult::Status::Refused;
    return result;
  }
  result.g_tk = g_tk_from(reply.header_block);
  if (result.g_tk.empty()) {
    context.front_end.show_message(kMissingSkeyMessage);
    context.front_end.end_program(4);
    result.status = QqLoginResult::Status::ProgramEnded;
    return result;
  }
  result.status = QqLoginResult::Status::LoggedIn;
  return result;
}

FastLoginCheck fast_login_check(QqLoginContext& context) {
  const AppConfig& config = context.config;
  const std::string reply = get(context.http, config.qzone_login_check + "/check_login.php",
                                "Referer: " + config.qzone_front + "/new.html\r\n");
  FastLoginCheck result;
  result.qq = fast_login_qq(reply, config.qzone_user_space);
  if (result.qq <= 1000) return result;

  const std::string user_space = config.qzone_user_space + "/";
  const std::string cookies = context.http.cookies_for(user_space);
  get(context.http, user_space + std::to_string(result.qq) + "/infocenter?from=infocenter_toolbar");
  result.g_tk = g_tk_from(cookies);
  if (result.g_tk.empty()) {
    context.front_end.show_message(kMissingSkeyMessage);
    context.front_end.end_program(4);
    result.program_ended = true;
  }
  return result;
}

std::string quick_login_page_url(const AppConfig& config) {
  // The success address is encoded as one value, so its own ? and = do not split the outer query;
  // # becomes %23, since a bare one would start a fragment.
  return config.qq_quick_login + "/cgi-bin/qlogin?domain=" + percent_encoded(config.qq_cookie_domain) +
         "&lang=2052&qtarget=1&jumpname=jump&ptcss=0&param=" + percent_encoded("u1=" + login_success_page(config)) +
         "&css=" + percent_encoded("#1279263283687");
}

}  // namespace railmate
