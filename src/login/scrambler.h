#pragma once

#include <string>
#include <string_view>

namespace railmate {

// The program's own reversible text scrambler. The alphabet is `key` when `use_key` is set,
// otherwise a fixed 62-character alphabet; every plain byte becomes two alphabet characters and
// a random part makes each scramble of the same text look different. Empty when the key is no
// usable password key (usable_pass_key), as a stored Pass could not be read back.
std::string scramble_text(std::string_view plain, std::string_view key, bool use_key);

// The plain text of a scrambled one; empty when it holds a character outside the alphabet or
// an odd number of characters.
std::string unscramble_text(std::string_view scrambled, std::string_view key, bool use_key);

}  // namespace railmate
