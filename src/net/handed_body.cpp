#include "handed_body.h"

#include <algorithm>
#include <cstring>

namespace railmate {

namespace {

// Room for a body that announced no length, or came longer than it did.
constexpr std::size_t kBlockBytes = 256 * 1024;

}  // namespace

void HandedBody::expect(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  expected_ = bytes;
  to_announce_ = bytes;
}

void HandedBody::take(std::string_view piece) {
  {
    std::lock_guard lock(mutex_);
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < piece.size()) {
      const std::size_t capacity = std::max({piece.size(), kBlockBytes, blocks_.empty() ? expected_ : 0});
      // Not zeroed: a page is touched only when bytes come for it.
      blocks_.push_back({std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
    }
    Block& block = blocks_.back();
    std::memcpy(block.bytes.get() + block.size, piece.data(), piece.size());
    block.size += piece.size();
  }
  // One call waits at a time: the reader takes everything that came meanwhile.
  if (!call_queued_.exchange(true)) {
    QMetaObject::invokeMethod(&receiver_, [this] { read_new(); }, Qt::QueuedConnection);
  }
}

void HandedBody::read_new() {
  call_queued_ = false;
  for (;;) {
    std::size_t announced = 0;
    std::string_view fresh;
    {
      std::lock_guard lock(mutex_);
      std::swap(announced, to_announce_);
      fresh = unread_bytes();
    }
    if (announced > 0) reader_.expect(announced);
    if (fresh.empty()) return;
    reader_.take(fresh);
  }
}

std::string_view HandedBody::unread_bytes() {
  for (; read_block_ < blocks_.size(); ++read_block_, read_at_ = 0) {
    const Block& block = blocks_[read_block_];
    if (read_at_ < block.size) {
      const std::string_view unread(block.bytes.get() + read_at_, block.size - read_at_);
      read_at_ = block.size;
      return unread;
    }
    if (read_block_ + 1 == blocks_.size()) break;  // the last block may grow yet
  }
  return {};
}

}  // namespace railmate
