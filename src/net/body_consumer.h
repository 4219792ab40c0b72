#pragma once

#include <cstddef>
#include <string_view>

namespace railmate {

// Takes a reply's body piece by piece while it arrives, on the thread that runs the exchange,
// instead of the reply keeping it: a large body can then be read as it comes.
// Only the answer's body comes here; a redirect's that the exchange would follow never does, not
// even when it is cut short. When the exchange fails (aborted, too large, no reply at all) what
// was taken is no reply: the caller learns it from the exchange's outcome.
class BodyConsumer {
 public:
  virtual ~BodyConsumer() = default;
  // Before the first piece, when the reply announces its length (never above the body cap).
  virtual void expect(std::size_t bytes) { static_cast<void>(bytes); }
  virtual void take(std::string_view piece) = 0;
};

}  // namespace railmate
