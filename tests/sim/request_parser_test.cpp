// The simulator's reading of one request from raw bytes.
#include <gtest/gtest.h>

#include "request_parser.h"

namespace {

TEST(RequestParser, ReadsACompleteRequestAndRefusesCutOrBrokenOnes) {
  const std::string whole = "POST /traindb/x?a=1 HTTP/1.1\r\nHost: h\r\nX-A: 1\r\nX-A: 2\r\nContent-Length: 3\r\n\r\nabc";
  const auto request = sim::parse_request(whole);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->target, "/traindb/x?a=1");
  EXPECT_EQ(request->version, "HTTP/1.1");
  EXPECT_EQ(request->body, "abc");
  ASSERT_EQ(request->headers.size(), 4u);
  EXPECT_EQ(request->headers[2], (std::pair<std::string, std::string>{"X-A", "2"}));  // repeated names in order

  // Chunk sizes and line ends are framing and must not reach the body: a chunk of 2 ("ab") and a
  // chunk of 1 ("c") join to "abc", and the chunk of size 0 ends it.
  const auto chunked =
      sim::parse_request("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->body, "abc");

  // In order: a body one byte short of its Content-Length of 3, a cut after 20 bytes (just before
  // the version), a head with no request line, a header name holding a space, and no input.
  for (const std::string& bad : {whole.substr(0, whole.size() - 1), whole.substr(0, 20), std::string("\r\n\r\n"),
                                 std::string("GET / HTTP/1.1\r\nBad Name: x\r\n\r\n"), std::string()}) {
    EXPECT_FALSE(sim::parse_request(bad)) << bad;
  }
}

}  // namespace
