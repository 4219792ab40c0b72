#include "http_client.h"
#include "url_scheme.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"

namespace railmate {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The URL after its scheme ("http://", "https://", or none).
std::string_view after_scheme(std::string_view url) {
  if (url_is_https(url)) return url.substr(8);
  if (lower(url.substr(0, 7)) == "http://") return url.substr(7);
  return url;
}

// Host and optional ":port", as written in the URL.
std::string_view host_part(std::string_view url) {
  const std::string_view rest = after_scheme(url);
  return rest.substr(0, rest.find('/'));
}

}  // namespace

bool url_is_https(std::string_view url) { return lower(url.substr(0, 8)) == "https://"; }

std::string url_host(std::string_view url) {
  const std::string_view host = host_part(url);
  return lower(host.substr(0, host.find(':')));
}

int url_port(std::string_view url) {
  const std::string_view host = host_part(url);
  const std::size_t colon = host.find(':');
  if (colon == std::string_view::npos) return url_is_https(url) ? 443 : 80;
  return text_to_int(host.substr(colon + 1));
}

std::string url_path(std::string_view url) {
  // Looked for after the scheme: a host such as "h" or "tp" also occurs inside "http://".
  const std::string_view rest = after_scheme(url);
  const std::size_t slash = rest.find('/');
  return slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
}

std::string url_for_transfer(std::string_view url) {
  return (url_is_https(url) ? "https://" : "http://") + url_host(url) + ":" + std::to_string(url_port(url)) +
         url_path(url);
}

}  // namespace railmate
