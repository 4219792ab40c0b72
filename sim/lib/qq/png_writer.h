#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// An 8-bit grayscale PNG of `pixels` (row by row, `width` × `height` bytes).
std::string encode_gray_png(int width, int height, const std::vector<uint8_t>& pixels);

}  // namespace sim
