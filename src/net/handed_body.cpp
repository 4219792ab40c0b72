#include "handed_body.h"

#include <algorithm>
#include <cstring>

namespace railmate {

namespace {

// A block holds a few of the exchange's pieces (it reads 64 KB at a time).
constexpr std::size_t kBlockBytes = 256 * 1024;

}  // namespace

void HandedBody::expect(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  to_announce_ = bytes;
}

void HandedBody::take(std::string_view piece) {
  {
    std::lock_guard lock(mutex_);
    Block& block = room_for(piece.size());
    std::memcpy(block.bytes.get() + block.size, piece.data(), piece.size());
    block.size += piece.size();
  }
  // One call waits at a time: the reader takes everything that came meanwhile.
  if (!call_queued_.exchange(true)) {
    QMetaObject::invokeMethod(&receiver_, [this] { read_new(); }, Qt::QueuedConnection);
  }
}

HandedBody::Block& HandedBody::room_for(std::size_t bytes) {
  if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().size >= bytes) return blocks_.back();
  if (!read_blocks_.empty() && read_blocks_.back().capacity >= bytes) {
    blocks_.push_back(std::move(read_blocks_.back()));
    read_blocks_.pop_back();
    blocks_.back().size = 0;
    return blocks_.back();
  }
  // Not zeroed: a page is touched only when bytes come for it.
  const std::size_t capacity = std::max(bytes, kBlockBytes);
  blocks_.push_back({std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
  return blocks_.back();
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

// The bytes handed out last time have been read by now, so a block that was read to its end is
// free again, unless it is the last one, which may still be filled.
std::string_view HandedBody::unread_bytes() {
  while (!blocks_.empty()) {
    Block& block = blocks_.front();
    if (read_at_ < block.size) {
      const std::string_view unread(block.bytes.get() + read_at_, block.size - read_at_);
      read_at_ = block.size;
      return unread;
    }
    if (blocks_.size() == 1) break;
    read_blocks_.push_back(std::move(block));
    blocks_.pop_front();
    read_at_ = 0;
  }
  return {};
}

}  // namespace railmate
