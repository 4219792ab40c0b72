#include "g_tk.h"

#include "core/text.h"

#include <QString>

#include <cstdint>

namespace railmate {

std::string skey_from(std::string_view cookie_text) {
  // A space in front and a semicolon behind delimit the first and the last cookie like the rest.
  std::string delimited = " ";
  delimited += cookie_text;
  delimited += ';';
  return text_between(delimited, " skey=", ";");
}

std::string g_tk_from(std::string_view cookie_text) {
  const std::string skey = skey_from(cookie_text);
  if (skey.empty()) return {};
  uint32_t hash = 5381;  // unsigned arithmetic wraps like the 32-bit signed original
  for (QChar unit : QString::fromStdString(skey)) hash += (hash << 5) + unit.unicode();
  return std::to_string(hash & 0x7FFFFFFFu);
}

}  // namespace railmate
