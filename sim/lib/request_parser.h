#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "http_server.h"

namespace sim {

// What one request may carry; a larger one closes the connection.
inline constexpr std::size_t kRequestHeaderLimit = 64 * 1024;
inline constexpr std::uint64_t kRequestBodyLimit = 16 * 1024 * 1024;

// Reads one request straight into a Request. Beast's own message container files a repeated
// field right after the first of that name, which would hide the order the client really used.
class RequestParser : public boost::beast::http::basic_parser<true> {
 public:
  RequestParser();
  const Request& request() const { return request_; }
  Request take_request() { return std::move(request_); }
  unsigned version() const { return version_; }
  // Whether any of a request has arrived yet.
  bool got_some() const { return !request_.method.empty(); }

 private:
  void on_request_impl(boost::beast::http::verb, boost::beast::string_view method, boost::beast::string_view target,
                       int version, boost::beast::error_code&) override;
  void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}
  void on_field_impl(boost::beast::http::field, boost::beast::string_view name, boost::beast::string_view value,
                     boost::beast::error_code&) override;
  void on_header_impl(boost::beast::error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, boost::beast::error_code&) override {}
  std::size_t on_body_impl(boost::beast::string_view data, boost::beast::error_code&) override;
  void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code&) override {
    request_.chunked = true;
  }
  std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view data, boost::beast::error_code&) override;
  void on_finish_impl(boost::beast::error_code&) override {}

  Request request_;
  unsigned version_ = 11;
};

// The first request of `bytes` as the server would read it off a connection; nullopt when the
// bytes hold no complete, well-formed request within the limits.
std::optional<Request> parse_request(std::string_view bytes);

}  // namespace sim
