#include "hms_text.h"

namespace railmate {

namespace {

std::string two_digits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string hms_text(int64_t seconds) {
  // A countdown that has just run out reads as zero rather than as a negative time.
  if (seconds < 0) seconds = 0;
  return two_digits(seconds / 3600) + ":" + two_digits(seconds % 3600 / 60) + ":" + two_digits(seconds % 60);
}

}  // namespace railmate
