#pragma once

#include "engine/notifications/notification.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace railmate {

// One transfer to a notification peer: a POST over HTTP(S) or a mail over SMTP(S).
struct CurlTransfer {
  std::string url;
  std::string protocols;             // the schemes the URL may use, e.g. "http,https"
  std::vector<std::string> headers;  // HTTP header lines
  std::string body;                  // the POST body, or the whole mail
  std::string ca_file;               // extra certificates to trust; empty: the system's
  std::chrono::milliseconds time_limit{15'000};
  const std::atomic<bool>* abandon = nullptr;  // set: the transfer ends at once

  // Mail only.
  std::string mail_from;
  std::string mail_to;
  std::string user;
  std::string password;
};

// Runs the transfer on the calling thread. HTTP counts as delivered on a 2xx status; the reply's
// body is read and dropped; redirects are not followed.
Delivery run_curl_transfer(const CurlTransfer& transfer);

// A header value with line breaks turned into spaces, so no text can add header lines.
std::string one_line(std::string text);

// A header value for any text: ASCII as it is (on one line), else one RFC 2047 encoded word.
std::string header_word(const std::string& text);

}  // namespace railmate
