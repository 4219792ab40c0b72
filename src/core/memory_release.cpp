/*
 * Tunes glibc's allocator so that freed memory returns to the system; without glibc both functions
 * do nothing.
 */
#include "memory_release.h"

#include <malloc.h>

namespace railmate {

namespace {

constexpr int kLargeBlockBytes = 256 * 1024;

}  // namespace

void keep_large_blocks_returnable() {
#ifdef __GLIBC__
  // The static initializer runs mallopt once, even with concurrent callers.
  static const bool fixed = mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) != 0;
  static_cast<void>(fixed);
#endif
}

void release_free_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace railmate
