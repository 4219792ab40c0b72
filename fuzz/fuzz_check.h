#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace railmate::fuzz {

// A promise a reader broke: abort, so libFuzzer keeps the input that did it.
inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

inline std::string_view text_of(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Targets that hold several readers: the first byte picks the reader, the rest is its input.
struct Choice {
  unsigned reader = 0;
  std::string_view input;
};

inline Choice choose(const uint8_t* data, std::size_t size, unsigned readers) {
  if (size == 0) return {};
  return {data[0] % readers, text_of(data + 1, size - 1)};
}

}  // namespace railmate::fuzz
