/*
 * Shared pieces for the pages and the login: the HTML frame, escaping, the server's own address
 * and the cookies. The cookies set at login are the ones logged_in_qq later reads back, so both
 * sides build the uin value with the same function.
 */
#include "qq/qq_pages.h"

namespace sim {

// The Host header is used as sent, port included; without one the address is 127.0.0.1.
std::string own_base_url(const Request& request) { return "http://" + request.header("Host").value_or("127.0.0.1"); }

// One pass over the input, so the "&" of a replacement is not escaped again.
std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the title is escaped here. The body goes in as HTML, so callers must escape any text they
// put into it.
Response html_page(std::string_view title, std::string_view body_html, int status) {
  Response response =
      Response::text("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + html_escape(title) +
                     "</title></head>\n<body>\n" + std::string(body_html) + "\n</body></html>\n");
  response.status = status;
  return response;
}

// 10001 becomes o0000010001; numbers of ten digits or more get no padding.
std::string uin_cookie_value(const std::string& qq) {
  return "o" + (qq.size() < 10 ? std::string(10 - qq.size(), '0') : std::string()) + qq;
}

void add_login_cookies(Response& response, const std::string& qq, const std::string& skey) {
  for (std::string cookie :
       {"pt2gguin=" + uin_cookie_value(qq), "uin=" + uin_cookie_value(qq), "skey=" + skey, std::string("ptisp=ctc")})
    response.headers.emplace_back("Set-Cookie", cookie + "; Path=/");
}

// A browser drops a cookie only if name and path match, so these must follow the names and path
// set at login.
void add_logout_cookies(Response& response) {
  for (const char* name : {"pt2gguin", "uin", "skey", "ptisp"})
    response.headers.emplace_back("Set-Cookie", std::string(name) + "=; Path=/; Max-Age=0");
}

std::optional<std::string> logged_in_qq(const Request& request, const QqAccounts& accounts) {
  auto skey = request.cookie("skey");
  auto uin = request.cookie("uin");
  if (!skey || !uin) return std::nullopt;
  auto owner = accounts.owner_of(*skey);
  // The skey alone is not enough: the uin cookie must also name its owner, in the padded form.
  if (!owner || uin_cookie_value(*owner) != *uin) return std::nullopt;
  return owner;
}

Response method_not_allowed() { return html_page("405", "<p>Method Not Allowed</p>", 405); }

}  // namespace sim
