#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace railmate {

// The cookie jar of one easy handle as Netscape-format lines.
std::vector<std::string> cookie_jar_lines(CURL* handle);
// Puts Netscape-format lines into the cookie jar of an easy handle (its own or a shared one).
void add_cookie_jar_lines(CURL* handle, const std::vector<std::string>& lines);

// One cookie jar shared by every exchange on every thread: the cookies any reply sets are sent
// on later requests to matching hosts and paths for the life of the store.
class CookieStore {
 public:
  CookieStore();
  ~CookieStore();
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  // Makes `handle` send and keep cookies through this store.
  void attach(CURL* handle) const;

  std::vector<std::string> jar_lines() const;
  void add_jar_lines(const std::vector<std::string>& lines) const;

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void unlock(CURL*, curl_lock_data data, void* self);

  CURLSH* share_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

}  // namespace railmate
