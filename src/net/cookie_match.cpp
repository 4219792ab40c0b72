/*
 * Works out which jar cookies a request would carry, without asking libcurl. Each jar line is
 * parsed into a JarCookie, then tested for expiry, scheme, host and path; the survivors are sorted
 * and joined into one header value. Lines that do not parse are skipped, so one bad line does not
 * spoil the rest.
 */
#include "cookie_match.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "http_client.h"
#include "url_scheme.h"

namespace railmate {

namespace {

struct JarCookie {
  std::string domain;
  bool subdomains = false;
  std::string path;
  bool secure = false;
  int64_t expires = 0;  // 0: until the program ends
  std::string name;
  std::string value;
};

std::vector<std::string> split_tabs(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
    fields.emplace_back(line.substr(start, tab - start));
  }
  // The text after the last tab counts even when empty, so a cookie with an empty value still has
  // its seven fields.
  fields.emplace_back(line.substr(start));
  return fields;
}

std::optional<JarCookie> parse_jar_line(std::string_view line) {
  constexpr std::string_view kHttpOnly = "#HttpOnly_";
  // This prefix marks a real cookie, not a comment, and has to go before the domain is read:
  // "#HttpOnly_.Example.org" ends up as "example.org".
  if (line.starts_with(kHttpOnly)) line.remove_prefix(kHttpOnly.size());
  std::vector<std::string> f = split_tabs(line);
  if (f.size() != 7) return std::nullopt;
  JarCookie cookie{f[0], f[1] == "TRUE", f[2], f[3] == "TRUE", 0, f[5], f[6]};
  try {
    cookie.expires = std::stoll(f[4]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (cookie.domain.starts_with('.')) cookie.domain.erase(0, 1);
  std::transform(cookie.domain.begin(), cookie.domain.end(), cookie.domain.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return cookie;
}

bool host_matches(const JarCookie& cookie, const std::string& host) {
  if (host == cookie.domain) return true;
  return cookie.subdomains && host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
         host[host.size() - cookie.domain.size() - 1] == '.';
}

bool path_matches(const std::string& cookie_path, std::string_view request_path) {
  if (!request_path.starts_with(cookie_path)) return false;
  // Cookie path "/app" covers "/app" and "/app/x" but not "/apple". The index is in range because
  // the request path is longer once the size test has failed.
  return request_path.size() == cookie_path.size() || cookie_path.ends_with('/') ||
         request_path[cookie_path.size()] == '/';
}

}  // namespace

std::string cookie_header_for(const std::vector<std::string>& jar_lines, std::string_view url, int64_t now_s) {
  const std::string host = url_host(url);
  std::string path = url_path(url);
  path = path.substr(0, path.find_first_of("?#"));
  const bool https = url_is_https(url);

  std::vector<JarCookie> matching;
  for (const std::string& line : jar_lines) {
    std::optional<JarCookie> cookie = parse_jar_line(line);
    // A cookie whose expiry equals now_s already counts as expired.
    if (!cookie || (cookie->expires != 0 && cookie->expires <= now_s)) continue;
    if ((cookie->secure && !https) || !host_matches(*cookie, host)) continue;
    if (path_matches(cookie->path, path)) matching.push_back(std::move(*cookie));
  }
  // Stable, so cookies with equally long paths keep their jar order.
  std::stable_sort(matching.begin(), matching.end(),
                   [](const JarCookie& a, const JarCookie& b) { return a.path.size() > b.path.size(); });

  std::string header;
  for (const JarCookie& cookie : matching) {
    if (!header.empty()) header += "; ";
    header += cookie.name + "=" + cookie.value;
  }
  return header;
}

}  // namespace railmate
