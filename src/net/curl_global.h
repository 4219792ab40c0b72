#pragma once

#include <thread>

namespace railmate {

// Initialises libcurl once for the process, before the first handle or share is made.
void ensure_curl_ready();

// Runs that initialisation on a thread of its own from construction on, so it overlaps what
// the program sets up before its first request; waits for it at destruction.
class CurlWarmUp {
 public:
  CurlWarmUp();
  ~CurlWarmUp();
  CurlWarmUp(const CurlWarmUp&) = delete;
  CurlWarmUp& operator=(const CurlWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace railmate
