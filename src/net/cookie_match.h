#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace railmate {

// The "name=value; name=value" a request to `url` would carry, from cookie-jar lines in the
// Netscape format (domain, subdomains flag, path, secure, expiry, name, value; tab separated).
// Cookies with longer paths come first; expired, secure-only (on plain http) and unmatched
// cookies are left out.
std::string cookie_header_for(const std::vector<std::string>& jar_lines, std::string_view url, int64_t now_s);

}  // namespace railmate
