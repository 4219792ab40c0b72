#pragma once

#include <string>
#include <string_view>

namespace sim {

// 32 upper-case hexadecimal characters of the MD5 of `bytes`.
std::string md5_upper_hex(std::string_view bytes);

// Upper-case hexadecimal text of raw bytes.
std::string upper_hex(std::string_view bytes);

// The login digest: MD5 three times over the password (each character as the low byte of its
// code point), as upper hex, then MD5 of that hex followed by the upper-cased picture code.
std::string login_digest(std::string_view password_utf8, std::string_view code);

// `length` characters drawn from `alphabet` with the system's secure random source.
std::string random_text(std::string_view alphabet, std::size_t length);

// The anti-forgery value the Qzone servers expect beside the skey cookie.
std::string g_tk_of(std::string_view skey);

}  // namespace sim
