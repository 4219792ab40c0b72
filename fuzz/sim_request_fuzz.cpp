// The simulator's reading of a request off the wire, and of its query, form body and cookies.
// A request it read, written out again in plain form, reads back the same.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz_check.h"
#include "request_parser.h"

using namespace railmate;

namespace {

// Matches in any letter case. The lambda takes unsigned char because tolower is undefined for
// negative values, which a plain char from the wire may have.
bool body_framing(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "content-length" || lower == "transfer-encoding";
}

// Writes the request with a single Content-Length counted from the body as read, whatever framing
// it arrived with. Keeping the old framing fields as well could contradict that length.
std::string plain_form(const sim::Request& request) {
  std::string wire = request.method + " " + request.target + " " + request.version + "\r\n";
  for (const auto& [name, value] : request.headers)
    if (!body_framing(name)) wire += name + ": " + value + "\r\n";
  wire += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n" + request.body;
  return wire;
}

// Works on its own copy. Both sides are stripped before comparing, because the rewritten request
// has a Content-Length the first may have lacked.
sim::HeaderList without_framing(sim::HeaderList headers) {
  std::erase_if(headers, [](const auto& field) { return body_framing(field.first); });
  return headers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto request = sim::parse_request(fuzz::text_of(data, size));
  // Refusing an input is no failure; the promises below concern only requests that were read.
  if (!request) return 0;
  request->path();
  // The results are dropped: these lookups run to show crashes, whether or not the names occur.
  for (const char* name : {"g_tk", "fbtok", "tok", "openkey"}) {
    request->query_param(name);
    request->form_param(name);
    request->cookie(name);
    request->header(name);
  }

  const auto again = sim::parse_request(plain_form(*request));
  // Has to come first, as the checks after it dereference the second request.
  fuzz::check(again.has_value(), "a request read once reads again");
  fuzz::check(again->method == request->method && again->target == request->target && again->body == request->body,
              "request line and body read back the same");
  fuzz::check(without_framing(again->headers) == without_framing(request->headers), "the fields read back the same");
  return 0;
}
