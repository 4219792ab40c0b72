#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http_server.h"
#include "qq/qq_accounts.h"

namespace sim {

// The scheme and host this server was reached by, so addresses in replies point back at it
// whatever port it runs on.
std::string own_base_url(const Request& request);

std::string html_escape(std::string_view text);
Response html_page(std::string_view title, std::string_view body_html, int status = 200);

// The value of the uin cookie for an account: "o" and the number padded to ten digits.
std::string uin_cookie_value(const std::string& qq);

// Set-Cookie headers of a fresh login, and those that end it.
void add_login_cookies(Response& response, const std::string& qq, const std::string& skey);
void add_logout_cookies(Response& response);

// The account whose login the request's skey and uin cookies prove, if any.
std::optional<std::string> logged_in_qq(const Request& request, const QqAccounts& accounts);

Response method_not_allowed();

}  // namespace sim
