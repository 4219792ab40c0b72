#pragma once

#include <string>
#include <string_view>

namespace railmate {

struct ProxyParts {
  std::string address;  // host:port, empty = direct
  std::string user;
  std::string password;
};

// Reads "host:port" or "host:port{user}[password]"; spaces anywhere are dropped first.
ProxyParts parse_proxy_text(std::string_view text);

}  // namespace railmate
