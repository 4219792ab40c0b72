#pragma once

#include <string>

class QNetworkCookie;
class QUrl;

namespace railmate {

// A cookie the browser received as a line of the HTTP client's cookie file (Netscape format),
// so the client sends it like one of its own. A cookie without a domain belongs to the host of
// `origin` only. Empty for a cookie that cannot be placed (no domain and no origin host).
std::string cookie_jar_line(const QNetworkCookie& cookie, const QUrl& origin);

}  // namespace railmate
