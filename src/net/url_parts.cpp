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

// Host and optional ":port", as written in the URL.
std::string_view host_part(std::string_view url) {
  std::string_view rest = url;
  if (url_is_https(url)) {
    rest.remove_prefix(8);
  } else if (lower(url.substr(0, 7)) == "http://") {
    rest.remove_prefix(7);
  }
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
  const std::string host = url_host(url);
  const std::size_t at = lower(url).find(host);
  const std::size_t slash = at == std::string::npos ? std::string::npos : url.find('/', at);
  if (slash == std::string_view::npos) return "/";
  return std::string(url.substr(slash));
}

std::string url_for_transfer(std::string_view url) {
  return (url_is_https(url) ? "https://" : "http://") + url_host(url) + ":" +
         std::to_string(url_port(url)) + url_path(url);
}

}  // namespace railmate
