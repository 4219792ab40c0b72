/*
 * Builds the replies for logging in without a password and for what such a login opens. The
 * quick-login page posts uin and u1 to the jump handler, which opens a login in QqAccounts, puts
 * its key in the cookies and redirects. Later requests are recognised from those cookies through
 * logged_in_qq, and the passport page ends the login again. Every handler turns down a wrong
 * method before it looks at anything else.
 */
#include "qq/quick_login.h"

#include "qq/qq_pages.h"

namespace sim {

namespace {

constexpr const char* kScriptType = "application/x-javascript; charset=utf-8";
constexpr const char* kLoginSuccessPath = "/qzone/v5/loginsucc.html?para=izone";

// Only addresses of this server are followed after a quick login; anything else goes to the
// login-success page, so the page cannot be used to send a logged-in browser elsewhere.
std::string own_address_or_default(const Request& request, const std::string& address) {
  std::string base = own_base_url(request);
  if (address.starts_with(base + "/") || (address.starts_with("/") && !address.starts_with("//"))) return address;
  return base + kLoginSuccessPath;
}

}  // namespace

Response fast_login_check(const Request& request, const QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto referer = request.header("Referer");
  if (!referer || referer->find("/new.html") == std::string::npos) return html_page("403", "<p>Forbidden</p>", 403);
  auto qq = logged_in_qq(request, accounts);
  // Having no login is a normal answer, not an HTTP error: the script carries code -1 and uin 0.
  // For account 10001 it carries code 0, uin 10001 as a bare number, and the server's base address
  // followed by /10001.
  if (!qq) return Response::text("_Callback({\"code\":-1,\"uin\":0,\"url\":\"\"});\r\n", kScriptType);
  return Response::text(
      "_Callback({\"code\":0,\"uin\":" + *qq + ",\"url\":\"" + own_base_url(request) + "/" + *qq + "\"});\r\n",
      kScriptType);
}

Response info_center(const Request& request, const std::string& qq, const QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  // An empty optional never equals a string, so this one comparison refuses both a visitor without
  // a login and one logged in as another account.
  if (logged_in_qq(request, accounts) != qq) return html_page("403", "<p>请先登录</p>", 403);
  return html_page("个人中心", "<h1>" + html_escape(qq) + " 的个人中心</h1>");
}

Response quick_login_page(const Request& request, const QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto param = request.query_param("param");
  if (!param || !param->starts_with("u1=")) return html_page("400", "<p>Bad Request</p>", 400);
  // Drops the three characters of "u1=", so "u1=/x" leaves "/x". The address is only escaped for
  // the hidden field here; whether it is followed is decided when the form comes back to
  // quick_login_jump.
  std::string address = html_escape(param->substr(3));
  std::string forms;
  for (const auto& qq : accounts.quick_login_numbers())
    forms +=
        "<form method=\"post\" action=\"/cgi-bin/qlogin_jump\">"
        "<input type=\"hidden\" name=\"uin\" value=\"" +
        html_escape(qq) +
        "\">"
        "<input type=\"hidden\" name=\"u1\" value=\"" +
        address +
        "\">"
        "<button type=\"submit\" id=\"qlogin_" +
        html_escape(qq) + "\">" + html_escape(qq) +
        " 快速登录</button>"
        "</form>\n";
  if (forms.empty()) forms = "<p>没有可以快速登录的帐号</p>";
  return html_page("QQ快速登录", "<h1>QQ快速登录</h1>\n" + forms);
}

Response quick_login_jump(const Request& request, QqAccounts& accounts) {
  if (request.method != "POST") return method_not_allowed();
  auto uin = request.form_param("uin");
  // A missing uin ends in the same 403 as an unknown account or one without quick login. This must
  // be settled before open_login below, which changes the accounts.
  auto account = uin ? accounts.find(*uin) : std::nullopt;
  if (!account || !account->quick_login) return html_page("403", "<p>该帐号不能快速登录</p>", 403);
  Response response = html_page("登录中", "<p>登录成功</p>", 302);
  // A missing u1 becomes an empty address and so leads to the login-success page.
  response.headers.emplace_back("Location", own_address_or_default(request, request.form_param("u1").value_or("")));
  add_login_cookies(response, account->qq, accounts.open_login(account->qq));
  return response;
}

Response login_success_page(const Request& request, const QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto qq = logged_in_qq(request, accounts);
  return html_page("登录成功", qq ? "<p>" + html_escape(*qq) + " 登录成功</p>" : "<p>尚未登录</p>");
}

Response passport_page(const Request& request, QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  // The comparison also holds when there is no action at all, so only an exact "logout" goes on to
  // end a login.
  if (request.query_param("action") != "logout") return html_page("通行证", "<p>朋友网通行证</p>");
  // Without an skey cookie there is no login to close, but the reply still goes through
  // add_logout_cookies.
  if (auto skey = request.cookie("skey")) accounts.close_login(*skey);
  Response response = html_page("通行证", "<p>已退出登录</p>");
  add_logout_cookies(response);
  return response;
}

}  // namespace sim
