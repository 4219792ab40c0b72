// What the HTTP transport reads from outside: Set-Cookie lines of reply headers, cookie-jar
// lines, header texts and the proxy setting.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "net/cookie_match.h"
#include "net/header_rules.h"
#include "net/proxy_text.h"
#include "net/reply_cookies.h"

using namespace railmate;

namespace {

// Splits at '\n' only, so a '\r' before it stays in the line. "a\n\nb\n" gives "a", "" and "b":
// empty lines are kept, but a final newline adds none.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    // Without a newline the line above took all that was left, so the text is emptied here to end
    // the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [reader, input] = fuzz::choose(data, size, 4);
  switch (reader) {
    case 0: {
      const std::string cookies = cookies_from_header_block(input);
      fuzz::check(cookies.empty() || cookies.back() == ';', "each cookie ends in ';'");
      break;
    }
    case 1:
      // The addresses differ in form: a host with a path, https without a path, and an IPv6
      // literal with port and query.
      for (const char* url : {"http://game.qzone.qq.com/traindb/x", "https://a.b.qq.com", "http://[::1]:80/p?q"})
        cookie_header_for(lines_of(input), url, 1'700'000'000);
      break;
    case 2: {
      const std::string kept = without_body_headers(input);
      fuzz::check(!has_header_named(kept, "Content-Length") && !has_header_named(kept, "Content-Type"),
                  "a GET keeps no body headers");
      with_default_headers(std::string(input), "http://game.qzone.qq.com/x");
      with_body_headers(std::string(input), input.size(), ContentTypeRule::WhenMissing);
      headers_mention(input, "Referer: ");
      break;
    }
    case 3: parse_proxy_text(input); break;
  }
  return 0;
}
