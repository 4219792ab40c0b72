/*
 * Keeps one libcurl cookie jar in a share object that many easy handles use at once. Handles join
 * through attach, and libcurl then calls lock and unlock around its access to the jar. The share
 * cannot be read or filled directly, so jar_lines and add_jar_lines attach a short-lived handle
 * and go through that.
 */
#include "cookie_store.h"

#include <memory>

#include "curl_global.h"

namespace railmate {

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

}  // namespace

std::vector<std::string> cookie_jar_lines(CURL* handle) {
  curl_slist* list = nullptr;
  std::vector<std::string> lines;
  if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
  // The text is copied because the list is freed right after.
  for (const curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
  curl_slist_free_all(list);
  return lines;
}

void add_cookie_jar_lines(CURL* handle, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
}

CookieStore::CookieStore() {
  ensure_curl_ready();
  share_ = curl_share_init();
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieStore::lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieStore::unlock);
  // The callbacks get this pointer back as self, so the store must stay at its address while
  // handles use the share.
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
}

// libcurl refuses to free a share that is still in use, so attached handles must be cleaned up
// before the store goes.
CookieStore::~CookieStore() { curl_share_cleanup(share_); }

void CookieStore::attach(CURL* handle) const {
  curl_easy_setopt(handle, CURLOPT_SHARE, share_);
  // The share alone leaves the cookie engine off; an empty file name switches it on.
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}

std::vector<std::string> CookieStore::jar_lines() const {
  EasyHandle handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return {};
  attach(handle.get());
  return cookie_jar_lines(handle.get());
}

void CookieStore::add_jar_lines(const std::vector<std::string>& lines) const {
  EasyHandle handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return;
  attach(handle.get());
  add_cookie_jar_lines(handle.get(), lines);
}

void CookieStore::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  // One mutex per kind of data, with the array sized so that each kind has a slot. Read and write
  // access both lock exclusively.
  static_cast<CookieStore*>(self)->locks_[data].lock();
}

void CookieStore::unlock(CURL*, curl_lock_data data, void* self) {
  static_cast<CookieStore*>(self)->locks_[data].unlock();
}

}  // namespace railmate
