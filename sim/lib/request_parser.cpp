/*
 * Turns the callbacks of Beast's parser into a plain Request, filling in the request line, then
 * the fields, then the body as the bytes arrive. parse_request drives the same parser over bytes
 * already in memory.
 */
#include "request_parser.h"

#include <boost/asio/buffer.hpp>

#include <string>

namespace sim {

namespace beast = boost::beast;

RequestParser::RequestParser() {
  header_limit(kRequestHeaderLimit);
  body_limit(kRequestBodyLimit);
}

void RequestParser::on_request_impl(beast::http::verb, beast::string_view method, beast::string_view target,
                                    int version, beast::error_code&) {
  request_.method = std::string(method);
  request_.target = std::string(target);
  // Beast gives the version as one number, so 11 becomes "HTTP/1.1".
  request_.version = "HTTP/" + std::to_string(version / 10) + "." + std::to_string(version % 10);
  version_ = static_cast<unsigned>(version);
}

void RequestParser::on_field_impl(beast::http::field, beast::string_view name, beast::string_view value,
                                  beast::error_code&) {
  // Appending keeps arrival order and repeated fields, which the header rules count.
  request_.headers.emplace_back(name, value);
}

std::size_t RequestParser::on_body_impl(beast::string_view data, beast::error_code&) {
  request_.body.append(data);
  return data.size();
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, beast::string_view data, beast::error_code&) {
  // Only chunk contents arrive here, so the body ends up joined without the chunk framing.
  request_.body.append(data);
  return data.size();
}

std::optional<Request> parse_request(std::string_view bytes) {
  RequestParser parser;
  // Lets one put go on past the header into the body instead of stopping after each part.
  parser.eager(true);
  beast::error_code error;
  while (!bytes.empty() && !parser.is_done()) {
    const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
    if (error || used == 0) return std::nullopt;  // need_more included: the request is cut short
    bytes.remove_prefix(used);
  }
  // Empty input skips the loop and ends here. Bytes after a complete first request are ignored.
  if (!parser.is_done()) return std::nullopt;
  return parser.take_request();
}

}  // namespace sim
