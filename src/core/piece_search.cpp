#include "piece_search.h"

#include "text.h"

namespace railmate {

void PieceSearch::feed(std::string_view piece) {
  if (found_ || needle_.empty()) {
    found_ = true;
    return;
  }
  const std::size_t keep = needle_.size() - 1;
  if (!tail_.empty()) {
    joint_.assign(tail_);
    joint_.append(piece.substr(0, keep));
    if (contains_by_rare_byte(joint_, needle_, rare_at_)) {
      found_ = true;
      return;
    }
  }
  if (contains_by_rare_byte(piece, needle_, rare_at_)) {
    found_ = true;
    return;
  }
  if (piece.size() >= keep) {
    tail_.assign(piece.substr(piece.size() - keep));
  } else {
    tail_.append(piece);
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
  }
}

}  // namespace railmate
