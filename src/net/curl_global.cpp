/*
 * Concurrent first callers wait until the single libcurl initialisation has finished.
 */
#include "curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace railmate {

void ensure_curl_ready() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace railmate
