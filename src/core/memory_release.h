#pragma once

namespace railmate {

// A large player's replies and record lists run to megabytes. glibc raises its mmap threshold
// once such a block is freed, so later ones would stay in the heap of the thread that read them,
// resident for the whole session; a fixed threshold hands each large block back when it is
// freed. Process-wide: the engine sets it once.
void keep_large_blocks_returnable();

// Hands the free pages of every thread's heap back to the system. A large reply read on a worker
// thread leaves holes in that thread's heap that otherwise stay resident for the whole session.
void release_free_memory();

}  // namespace railmate
