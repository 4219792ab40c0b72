#pragma once

#include <string>
#include <string_view>

namespace railmate {

// MD5 of `bytes` as 32 upper-case hexadecimal characters.
std::string md5_upper_hex(std::string_view bytes);

// Each UTF-16 unit of a UTF-8 text cut to its low 8 bits: how the login page's script turns a
// password into bytes before hashing.
std::string low_byte_units(std::string_view utf8);

// The digest the QQ login server checks: MD5 applied three times to the password bytes, as upper
// hex, then MD5 of that text followed by the picture code in upper case. A code typed in lower
// case gives the same digest.
std::string password_digest(std::string_view password, std::string_view code);

}  // namespace railmate
