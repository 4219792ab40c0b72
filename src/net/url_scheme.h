#pragma once

#include <string>
#include <string_view>

namespace railmate {

// True when the URL starts with "https://" (any case).
bool url_is_https(std::string_view url);

// The URL as it is fetched: scheme, url_host, url_port and url_path put back together, so the
// connection goes where those parts say even for a URL without a scheme.
std::string url_for_transfer(std::string_view url);

}  // namespace railmate
