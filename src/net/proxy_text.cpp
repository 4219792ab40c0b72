/*
 * Splits a proxy text at its brackets: "h:80{u}[p]" gives address "h:80", user "u" and password
 * "p"; without "{" the whole text is the address.
 */
#include "proxy_text.h"

#include <algorithm>

#include "core/text.h"

namespace railmate {

ProxyParts parse_proxy_text(std::string_view text) {
  std::string compact(text);
  compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
  const std::size_t brace = compact.find('{');
  if (brace == std::string::npos) return {compact, {}, {}};
  return {compact.substr(0, brace), text_between(compact, "{", "}"), text_between(compact, "[", "]")};
}

}  // namespace railmate
