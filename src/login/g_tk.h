#pragma once

#include <string>
#include <string_view>

namespace railmate {

// The value of the first "skey" cookie in a raw reply header block or a "a=1; b=2" cookie text;
// empty when there is none.
std::string skey_from(std::string_view cookie_text);

// The anti-forgery value the Qzone servers want: a 5381-seeded times-33 hash of the skey,
// masked to 31 bits, as decimal text. Empty when the text holds no skey.
std::string g_tk_from(std::string_view cookie_text);

}  // namespace railmate
