/*
 * Walks a reply's header lines and collects the cookie pairs: "Set-Cookie: a=1; path=/" adds
 * "a=1;".
 */
#include "reply_cookies.h"

#include "header_rules.h"

namespace railmate {

std::string cookies_from_header_block(std::string_view header_block) {
  constexpr std::string_view kName = "Set-Cookie: ";
  std::string cookies;
  while (!header_block.empty()) {
    const std::size_t end = header_block.find("\r\n");
    std::string_view line = header_block.substr(0, end);
    header_block.remove_prefix(end == std::string_view::npos ? header_block.size() : end + 2);
    // Only as many characters as the name has are searched, which makes this a test of the line's
    // start.
    if (line.size() < kName.size() || !headers_mention(line.substr(0, kName.size()), kName)) continue;
    line.remove_prefix(kName.size());
    cookies += line.substr(0, line.find(';'));
    cookies += ';';
  }
  return cookies;
}

}  // namespace railmate
