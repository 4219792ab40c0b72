#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/piece_search.h"

namespace railmate {

// Whether a game reply is accepted, judged while it arrives in pieces: the same verdict as for
// the pieces joined. Accepted is the bare `{"res":0}`, or a reply that carries the accepted
// marker and not the expiry message; the message counts only up to the first zero byte, as far
// as the reply counts as text.
class ReplyVerdict {
 public:
  ReplyVerdict();
  // The verdict of a reply at hand, fed whole.
  static ReplyVerdict of(std::string_view reply);

  void feed(std::string_view piece);
  bool empty() const { return size_ == 0; }
  bool accepted() const;

 private:
  std::size_t size_ = 0;
  std::string head_;       // the first bytes, enough to tell the bare reply
  bool text_ended_ = false;  // a zero byte came: the expiry message is looked for no further
  PieceSearch marker_;
  PieceSearch expiry_;
};

// The verdict of GameClient::reply_ok without its re-open, for a reply at hand. Looks only at the
// reply's beginning and searches the expiry message in its bytes.
bool game_reply_accepted(std::string_view reply);

}  // namespace railmate
