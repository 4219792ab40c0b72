#pragma once

#include <string>
#include <string_view>

namespace sim {

// A PNG picture of a code of capital letters, drawn with a small bitmap font, each letter at its
// own height and with a sprinkle of noise so it looks like the pictures people are asked to read.
std::string picture_code_png(std::string_view code);

}  // namespace sim
