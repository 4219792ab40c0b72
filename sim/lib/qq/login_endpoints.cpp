#include "qq/login_endpoints.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "qq/picture_code.h"
#include "qq/qq_crypto.h"
#include "qq/qq_pages.h"

namespace sim {

namespace {

constexpr const char* kLoginAppId = "15000101";
// Where the login sends the browser afterwards: the Qzone login-success page.
constexpr const char* kLoginSuccessPath = "/qzone/v5/loginsucc.html?para=izone";
constexpr const char* kScriptType = "application/x-javascript; charset=utf-8";

bool is_qq_number(const std::optional<std::string>& text) {
  return text && !text->empty() && text->size() <= 12 &&
         std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); });
}

bool is_upper_hex_digest(const std::optional<std::string>& text) {
  return text && text->size() == 32 && std::all_of(text->begin(), text->end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
         });
}

// A code the server supplied itself ("!" and three letters) comes back as it was given; the
// letters of a picture may be typed in either case, as the digest upper-cases them anyway.
bool same_code(std::string_view issued, std::string_view typed) {
  if (issued.starts_with("!")) return issued == typed;
  return issued.size() == typed.size() && std::equal(issued.begin(), issued.end(), typed.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The uin as the check's third field writes it: eight bytes, each as "\xHH".
std::string escaped_uin(const std::string& qq) {
  uint64_t number = std::stoull(qq);
  std::string text;
  for (int shift = 56; shift >= 0; shift -= 8) {
    char byte[5];
    std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned>((number >> shift) & 0xFF));
    text += byte;
  }
  return text;
}

Response script(std::string body, int status = 200) {
  Response response = Response::text(std::move(body), kScriptType);
  response.status = status;
  return response;
}

// An address echoed into a script string: characters that could end the string or the script
// are percent-encoded, which leaves an ordinary address as it is.
std::string script_safe_address(const std::string& address) {
  std::string out;
  for (char c : address) {
    if (c == '\'' || c == '\\' || c == '<' || c == '>' || c == '"' || static_cast<unsigned char>(c) < 0x20) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// The login's answer: the message is the last field, so "after the last \"','\", up to the five
// closing characters" gives it back exactly.
Response login_answer(const std::string& code, const std::string& address, const std::string& message) {
  return script("ptuiCB('" + code + "','0','" + address + "','0','" + message + "');\r\n");
}

}  // namespace

Response login_check(const Request& request, QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto uin = request.query_param("uin");
  if (!is_qq_number(uin) || request.query_param("appid") != kLoginAppId)
    return script("ptui_checkVC('1','','');\r\n", 400);
  auto account = accounts.find(*uin);
  if (account && !account->needs_picture)
    return script("ptui_checkVC('0','" + accounts.issue_server_code(*uin) + "','" + escaped_uin(*uin) + "');\r\n");
  accounts.take_code(*uin);  // whatever was issued before is void until a picture is fetched
  return script("ptui_checkVC('1','','" + escaped_uin(*uin) + "');\r\n");
}

Response picture_code(const Request& request, QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto uin = request.query_param("uin");
  if (!is_qq_number(uin) || request.query_param("aid") != kLoginAppId)
    return html_page("400", "<p>Bad Request</p>", 400);
  Response response = Response::text(picture_code_png(accounts.issue_picture_code(*uin)), "image/png");
  response.headers.emplace_back("Cache-Control", "no-cache, no-store");
  return response;
}

Response password_login(const Request& request, QqAccounts& accounts) {
  if (request.method != "GET") return method_not_allowed();
  auto uin = request.query_param("u");
  auto digest = request.query_param("p");
  auto typed_code = request.query_param("verifycode");
  auto address = request.query_param("u1");
  if (!is_qq_number(uin) || !is_upper_hex_digest(digest) || !typed_code || !address ||
      *address != own_base_url(request) + kLoginSuccessPath || request.query_param("aid") != kLoginAppId)
    return login_answer("7", "", "提交参数错误，请检查。");

  // A code is good for one attempt, right or wrong, so a guess needs a new check each time.
  auto issued_code = accounts.take_code(*uin);
  if (!issued_code || !same_code(*issued_code, *typed_code))
    return login_answer("4", "", "您输入的验证码不正确，请重新输入。");
  auto account = accounts.find(*uin);
  if (!account || login_digest(account->password, *issued_code) != *digest)
    return login_answer("3", "", "您输入的帐号或密码不正确，请重新输入。");

  Response response =
      script("ptuiCB('0','0','" + script_safe_address(*address) + "','1','登录成功！','QQ" + *uin + "');\r\n");
  add_login_cookies(response, *uin, accounts.open_login(*uin));
  return response;
}

}  // namespace sim
