#pragma once

namespace railmate {

// Initialises libcurl once for the process, before the first handle or share is made.
void ensure_curl_ready();

}  // namespace railmate
