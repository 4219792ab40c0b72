#pragma once

#include <string>
#include <string_view>

namespace railmate {

// Decodes the \uXXXX escapes of a reply into UTF-8 text before it is searched or parsed. An
// escape is decoded only when its first digit is a decimal digit or a lower-case letter; other
// escapes, and escapes of fewer than four characters, lose the "\u" and keep their characters.
std::string decode_unicode_escapes(std::string_view text);

// Groups of four hexadecimal digits (code units of UTF-16), as UTF-8 text; a group that is not
// four hexadecimal digits gives U+FFFD, an incomplete group at the end is dropped and a zero
// unit ends the text.
std::string hex_quads_to_text(std::string_view quads);

}  // namespace railmate
