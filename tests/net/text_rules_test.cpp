// Pure text rules of the transport: proxy text, cookies out of a reply, cookies for a URL, the
// lines a GET keeps of a POST's.
#include <gtest/gtest.h>

#include "net/cookie_match.h"
#include "net/header_rules.h"
#include "net/proxy_text.h"
#include "net/reply_cookies.h"

namespace railmate {
namespace {

// Blanks are dropped everywhere, inside a name too: "{ al ice }" gives the user "alice". The
// braces hold the user and the square brackets the password, and a part that is not there comes
// back as an empty string.
TEST(ProxyText, ReadsAddressAndCredentials) {
  struct Case {
    const char* text;
    const char* address;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"10.1.2.3:8080", "10.1.2.3:8080", "", ""},
      {" proxy.lan : 3128 ", "proxy.lan:3128", "", ""},
      {"proxy.lan:3128{alice}[s3cret]", "proxy.lan:3128", "alice", "s3cret"},
      {"proxy.lan:3128 { al ice } [ pw ]", "proxy.lan:3128", "alice", "pw"},
      {"proxy.lan:3128{alice}", "proxy.lan:3128", "alice", ""},
  };
  for (const Case& c : cases) {
    const ProxyParts parts = parse_proxy_text(c.text);
    EXPECT_EQ(parts.address, c.address) << c.text;
    EXPECT_EQ(parts.user, c.user) << c.text;
    EXPECT_EQ(parts.password, c.password) << c.text;
  }
}

// Each Set-Cookie line gives its text up to the first semicolon, with one ";" put behind it, so
// attributes such as Path are cut off. The header name is matched without regard to case but must
// start the line, which is why X-Set-Cookie gives nothing. An empty value is kept, and a last line
// without a line end still counts.
TEST(ReplyCookies, OneNameValuePairPerSetCookieLine) {
  struct Case {
    const char* block;
    const char* cookies;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nX: y\r\nSet-Cookie: b=2\r\n\r\n", "a=1;b=2;"},
      {"HTTP/1.1 200 OK\r\nset-cookie: skey=@xY; domain=.qq.com\r\n\r\n", "skey=@xY;"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: empty=; Path=/\r\n\r\n", "empty=;"},
      {"HTTP/1.1 200 OK\r\nX-Set-Cookie: no=1\r\nContent-Type: text/html\r\n\r\n", ""},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: last=9", "last=9;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cookies_from_header_block(c.block), c.cookies) << c.block;
}

// A line goes only when its whole name up to the colon is Content-Type or Content-Length, in
// whatever case. "Content-Length 3" has no colon, so it stays. A matching last line is removed
// even without its line end.
TEST(HeaderRules, GetKeepsEveryLineButTheBodys) {
  struct Case {
    const char* lines;
    const char* kept;
  };
  const Case cases[] = {
      {"Referer: r\r\nContent-Type: a/b\r\nX: 1\r\nContent-Length: 7\r\n", "Referer: r\r\nX: 1\r\n"},
      {"content-type: a/b\r\nCONTENT-LENGTH: 2\r\n", ""},
      {"X-Content-Type: 1\r\nContent-Typed: 2\r\nContent-Length 3\r\n",
       "X-Content-Type: 1\r\nContent-Typed: 2\r\nContent-Length 3\r\n"},
      {"A: 1\r\nContent-Length: 4", "A: 1\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(without_body_headers(c.lines), c.kept) << c.lines;
}

// A jar as the cookie engine lists it: domain, subdomains flag, path, secure, expiry, name, value.
const std::vector<std::string> kJar = {
    "game.example.com\tFALSE\t/\tFALSE\t0\thost_only\t1",
    ".example.com\tTRUE\t/\tFALSE\t0\tsite\t2",
    "game.example.com\tFALSE\t/traindb\tFALSE\t0\tdeep\t3",
    "#HttpOnly_game.example.com\tFALSE\t/\tFALSE\t0\tskey\t@abc",
    "game.example.com\tFALSE\t/\tTRUE\t0\tsecure\t4",
    "game.example.com\tFALSE\t/\tFALSE\t1000\texpired\t5",
    "game.example.com\tFALSE\t/\tFALSE\t3000\tlater\t6",
    "broken line without tabs",
};

// Checked against kJar: a FALSE flag ties a cookie to its exact host, while TRUE admits the domain
// and its subdomains, but not badexample.com, where no dot stands before the name. The path
// /traindb covers /traindb/MyDataList and not /traindbx. The cookie with the longer path comes
// first; the others keep the order of the jar.
TEST(CookieMatch, SendsWhatMatchesHostPathSchemeAndTime) {
  struct Case {
    const char* url;
    const char* header;
  };
  const Case cases[] = {
      {"http://game.example.com/", "host_only=1; site=2; skey=@abc; later=6"},
      {"http://GAME.example.com:8080/traindb/MyDataList?x=1", "deep=3; host_only=1; site=2; skey=@abc; later=6"},
      {"http://game.example.com/traindbx", "host_only=1; site=2; skey=@abc; later=6"},
      {"https://game.example.com/", "host_only=1; site=2; skey=@abc; secure=4; later=6"},
      {"http://example.com/", "site=2"},
      {"http://www.example.com/", "site=2"},
      {"http://sub.game.example.com/", "site=2"},
      {"http://badexample.com/", ""},
      {"http://other.org/", ""},
  };
  // 2000 is the present time that the expiry column is compared with: 1000 has passed, 3000 has
  // not, and 0 marks a cookie without an expiry.
  for (const Case& c : cases) EXPECT_EQ(cookie_header_for(kJar, c.url, 2000), c.header) << c.url;
}

}  // namespace
}  // namespace railmate
