#pragma once

#include <cstdint>
#include <string>

namespace railmate {

// "01:59:59" for 7199: hours, minutes, seconds, each at least two digits.
std::string hms_text(int64_t seconds);

}  // namespace railmate
