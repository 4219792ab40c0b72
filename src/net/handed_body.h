#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "body_consumer.h"

namespace railmate {

// A body consumer that hands the pieces on to `reader` on the thread that made it, which reads
// them while it waits for the exchange (its wait runs an event loop), side by side with the
// exchange's thread taking the next ones in: that thread only copies each piece. What is left
// is read by finish(), once the exchange has ended. Without an event loop on the waiting thread
// everything is read by finish().
class HandedBody final : public BodyConsumer {
 public:
  explicit HandedBody(BodyConsumer& reader) : reader_(reader) {}
  HandedBody(const HandedBody&) = delete;
  HandedBody& operator=(const HandedBody&) = delete;

  // On the exchange's thread.
  void expect(std::size_t bytes) override;
  void take(std::string_view piece) override;

  // On the thread that made it, after the exchange has ended.
  void finish() { read_new(); }

 private:
  void read_new();
  // What came since the last read, as it lies in its block; under the lock.
  std::string_view unread_bytes();

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
  };
  // A block with room for `bytes` more: the last one, one read before, or a new one; under the lock.
  Block& room_for(std::size_t bytes);

  BodyConsumer& reader_;
  QObject receiver_;  // lives on the reading thread: the pieces' calls are queued to it
  std::mutex mutex_;
  // The body as taken and not yet read, in blocks whose bytes never move, so that they can be
  // read outside the lock. A reader that keeps up needs a few: blocks read are taken again, so a
  // megabyte passes through pages already in use rather than fresh ones.
  std::deque<Block> blocks_;
  std::vector<Block> read_blocks_;  // read and free to be filled again
  std::size_t to_announce_ = 0;     // the length announced, until the reader has been told
  std::size_t read_at_ = 0;         // in the first block
  std::atomic<bool> call_queued_{false};
};

}  // namespace railmate
