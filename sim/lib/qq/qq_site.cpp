/*
 * Sends each request to the handler for its path and notes refusals on the way out. handle wraps
 * route: the handlers share one account store, so a code issued by one request is there for the
 * next, and the finished response is then inspected and returned unchanged. A path that no handler
 * claims gives no response and no record.
 */
#include "qq/qq_site.h"

#include <algorithm>
#include <cctype>

#include "qq/app_support.h"
#include "qq/login_endpoints.h"
#include "qq/quick_login.h"

namespace sim {

namespace {

// "/<digits>/infocenter" → the digits.
std::optional<std::string> info_center_owner(const std::string& path) {
  constexpr std::string_view suffix = "/infocenter";
  // The shortest match is a slash, one digit and the suffix, 13 characters; anything of 12 or less
  // is turned away before the subtraction below.
  if (path.size() <= suffix.size() + 1 || !path.ends_with(suffix)) return std::nullopt;
  // "/10001/infocenter" has 17 characters, so 17 - 11 - 1 = 5 are taken from position 1: "10001".
  std::string qq = path.substr(1, path.size() - suffix.size() - 1);
  if (!std::all_of(qq.begin(), qq.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  return qq;
}

}  // namespace

QqSite::QqSite(QqSiteOptions options, CredentialRegistry& credentials, RefusalRecord& refusals)
    : accounts_(std::move(options.accounts)),
      latest_version_(std::move(options.latest_version)),
      credentials_(credentials),
      refusals_(refusals) {}

std::optional<Response> QqSite::handle(const Request& request) {
  auto response = route(request);
  if (!response) return response;
  const std::string& body = response->body;
  // Some refusals travel with status 200, so the start of the body is examined as well. At most
  // one record is made per request. A wrong code or password, answered with 4 or 3, is not
  // recorded here, only the parameter error 7. If the body has no line break, the whole of it is
  // recorded.
  if (response->status >= 400)
    refusals_.add("qq", request, 0, response->status, body.substr(0, body.find('\n')));
  else if (body.starts_with("ptuiCB('7'"))
    refusals_.add("qq", request, 0, response->status, "login parameters are not the client's");
  else if (body.starts_with("{\"ret\":") && !body.starts_with("{\"ret\":0,"))
    refusals_.add("qq", request, 0, response->status, "application support refused: " + body);
  return response;
}

std::optional<Response> QqSite::route(const Request& request) {
  std::string path = request.path();
  if (path == "/check") return login_check(request, accounts_);
  if (path == "/getimage") return picture_code(request, accounts_);
  if (path == "/login") return password_login(request, accounts_);
  if (path == "/check_login.php") return fast_login_check(request, accounts_);
  if (path == "/cgi-bin/qlogin") return quick_login_page(request, accounts_);
  if (path == "/cgi-bin/qlogin_jump") return quick_login_jump(request, accounts_);
  if (path == "/qzone/v5/loginsucc.html") return login_success_page(request, accounts_);
  if (path == "/passport") return passport_page(request, accounts_);
  if (path == "/cgi-bin/appstage/userapp_getopeninfo.cgi") return open_info(request, accounts_, credentials_);
  // The owner is part of the path, so this needs a pattern where the routes above compare whole
  // paths.
  if (auto owner = info_center_owner(path)) return info_center(request, *owner, accounts_);
  // Comes last, and its empty result becomes the answer that the path is not served here.
  return maker_page(request, latest_version_);
}

}  // namespace sim
