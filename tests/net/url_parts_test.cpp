/*
 * Runs one table of URLs through the functions that take a URL apart, and through the one that
 * puts it together again for the transfer. The host comes out in lower case and the path keeps its
 * case. A URL without a port gets 443 for https and 80 otherwise, and a missing path becomes "/".
 */
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "net/url_scheme.h"

namespace railmate {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  int port;
  const char* path;
  const char* fetched;  // what the exchange actually connects to and asks for
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of UrlCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.url; }

class UrlParts : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParts, SplitsHostPortAndPath) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(url_host(c.url), c.host);
  EXPECT_EQ(url_port(c.url), c.port);
  EXPECT_EQ(url_path(c.url), c.path);
  EXPECT_EQ(url_for_transfer(c.url), c.fetched);
}

// A port is read as far as its digits go, so "12ab" gives 12. A colon with nothing behind it gives
// 0, not the default of the scheme.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlParts,
    ::testing::Values(
        UrlCase{"http://Game.Example.COM:8080/x", "game.example.com", 8080, "/x", "http://game.example.com:8080/x"},
        UrlCase{"http://game.example.com", "game.example.com", 80, "/", "http://game.example.com:80/"},
        UrlCase{"HTTP://h/a/b?c=/d&e=f", "h", 80, "/a/b?c=/d&e=f", "http://h:80/a/b?c=/d&e=f"},
        UrlCase{"https://secure.example.com/p", "secure.example.com", 443, "/p", "https://secure.example.com:443/p"},
        UrlCase{"HTTPS://h:8443", "h", 8443, "/", "https://h:8443/"},
        // "https" further on does not make a plain URL secure.
        UrlCase{"http://h/x?next=https://o/", "h", 80, "/x?next=https://o/", "http://h:80/x?next=https://o/"},
        UrlCase{"example.com/path", "example.com", 80, "/path", "http://example.com:80/path"},
        UrlCase{"example.com", "example.com", 80, "/", "http://example.com:80/"},
        // The path is found after the host, compared without regard to case.
        UrlCase{"http://HOST/Path/HOST", "host", 80, "/Path/HOST", "http://host:80/Path/HOST"},
        UrlCase{"http://h:12ab/q", "h", 12, "/q", "http://h:12/q"},
        UrlCase{"http://h:/q", "h", 0, "/q", "http://h:0/q"}));

}  // namespace
}  // namespace railmate
