#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace railmate {

// Conversions at the boundaries that need the Chinese code pages (the settings file on disk,
// bytes hashed in the local code page). Inside the program texts are UTF-8.

// UTF-8 → GBK; nullopt when the input is not valid UTF-8 or holds a character GBK lacks.
std::optional<std::string> utf8_to_gbk(std::string_view utf8);

// UTF-8 → GB18030, which covers every character; nullopt for invalid UTF-8.
std::optional<std::string> utf8_to_gb18030(std::string_view utf8);

// GB18030 (a superset of GBK) → UTF-8; nullopt when the bytes are not valid GB18030.
std::optional<std::string> gb18030_to_utf8(std::string_view bytes);

// The bytes of a text in the local code page (GBK), characters it lacks written as "?".
std::string local_code_page_bytes(std::string_view utf8);

// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace railmate
