#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace railmate {

// Texts are UTF-8 std::string; matching is byte-exact and case-sensitive.

// The part of `source` between the first `left` and the first `right` after it; empty when a
// marker is missing. An empty `right` takes the rest after `left`; an empty `left` takes
// everything before the first `right`; both empty give the empty text.
std::string text_between(std::string_view source, std::string_view left, std::string_view right);

// Whether `needle` occurs in `text`. Candidates are found by the needle's byte at `rare_at`
// alone, so the search runs at memchr's speed where that byte is rare in the text.
bool contains_by_rare_byte(std::string_view text, std::string_view needle, std::size_t rare_at);

// Drops the first and the last byte when the text starts with a double quote.
std::string strip_quotes(std::string_view text);

// Validated UTF-8 up to the first zero byte; invalid sequences become U+FFFD.
std::string utf8_to_local(std::string_view bytes);

// UTF-16 code units up to the first zero unit, as UTF-8; unpaired surrogates become U+FFFD.
std::string wide_to_local(std::u16string_view wide);

// Leading white space, optional sign, decimal digits; full-width digits, signs and spaces count
// as their ASCII forms. No digits give 0; values beyond 32 bits saturate.
int32_t text_to_int(std::string_view text);

// The same for a decimal number with optional fraction and exponent.
double text_to_number(std::string_view text);

}  // namespace railmate
