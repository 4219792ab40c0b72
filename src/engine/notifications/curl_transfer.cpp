/*
 * Sends one message through libcurl, as a mail when a recipient is set and as an HTTP POST
 * otherwise, and blocks until it is delivered, fails, times out or is abandoned. Both kinds share
 * the handle's options and callbacks, then differ in how the body is handed over and how success
 * is judged. The text helpers make values fit for a single header line.
 */
#include "engine/notifications/curl_transfer.h"

#include "net/curl_global.h"

#include <QByteArray>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace railmate {
namespace {

struct Upload {
  const std::string& data;
  std::size_t sent = 0;
};

// Hands out the next piece of the body; returning 0 marks its end. With a 64-byte buffer, a
// 100-byte body goes out as 64, 36 and 0.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t length = std::min(size * count, upload->data.size() - upload->sent);
  std::memcpy(buffer, upload->data.data() + upload->sent, length);
  upload->sent += length;
  return length;
}

// Claims the whole block as handled, since libcurl fails the transfer on a smaller count; without
// this callback the reply would go to standard output.
std::size_t drop_reply(char*, std::size_t size, std::size_t count, void*) { return size * count; }

int check_abandon(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* abandon = static_cast<const std::atomic<bool>*>(user);
  // A nonzero return aborts the transfer; without a flag it runs on to its end or time limit.
  return abandon != nullptr && abandon->load() ? 1 : 0;
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

// Keeps a value from starting a header line of its own. Each character is replaced singly, so
// "\r\n" becomes two spaces.
std::string one_line(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::string header_word(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return one_line(text);
  // Base64 also covers line breaks, so one_line is not needed here. The text must be UTF-8: "é"
  // (C3 A9) becomes "=?UTF-8?B?w6k=?=".
  return "=?UTF-8?B?" + QByteArray::fromStdString(text).toBase64().toStdString() + "?=";
}

Delivery run_curl_transfer(const CurlTransfer& transfer) {
  ensure_curl_ready();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return {false, "libcurl could not start a transfer"};
  CURL* curl = handle.get();
  const bool mail = !transfer.mail_to.empty();
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, transfer.protocols.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.time_limit.count()));
  // The progress callback, and with it check_abandon, is called only when this is off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_abandon);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer.abandon);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, drop_reply);
  if (!transfer.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, transfer.ca_file.c_str());

  std::unique_ptr<curl_slist, SlistFree> list;
  // The append returns the list's head, so ownership is released to it and taken back from its
  // result.
  auto append = [&list](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
  Upload upload{transfer.body};
  if (mail) {
    // The password goes only over TLS: smtps:// from the start, smtp:// after STARTTLS or not at all.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, transfer.mail_from.c_str());
    append(transfer.mail_to);
    // libcurl does not copy the list, so it must live until the transfer is over; the same holds
    // for the HTTP headers.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list.get());
    if (!transfer.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, transfer.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, transfer.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
  } else {
    for (const std::string& header : transfer.headers) append(header);
    // A name without a value removes the header libcurl may add itself, which would delay larger
    // bodies while it waits for the server's go-ahead.
    append("Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body.data());
    // The explicit size lets the body contain null bytes; the body is not copied either.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
  }
  const CURLcode result = curl_easy_perform(curl);
  // The buffer holds the more detailed message but can stay empty, hence the general text for the
  // code.
  if (result != CURLE_OK) return {false, error[0] != '\0' ? error : curl_easy_strerror(result)};
  if (mail) return {true, {}};
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // A refused mail already fails above, but an HTTP error status counts as a completed transfer.
  // Redirects are not followed, so 204 succeeds and 302 fails.
  if (status < 200 || status > 299) return {false, "HTTP status " + std::to_string(status)};
  return {true, {}};
}

}  // namespace railmate
