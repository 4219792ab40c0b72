#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace railmate {

// contains_by_rare_byte over a text that arrives in pieces: a match across the border of two
// pieces counts as one inside a piece does. The needle must outlive the search.
class PieceSearch {
 public:
  PieceSearch(std::string_view needle, std::size_t rare_at) : needle_(needle), rare_at_(rare_at) {}

  void feed(std::string_view piece);
  bool found() const { return found_; }

 private:
  std::string_view needle_;
  std::size_t rare_at_;
  bool found_ = false;
  std::string tail_;   // the text's last bytes, one fewer than the needle has
  std::string joint_;  // the tail and the next piece's head, where a match may straddle them
};

}  // namespace railmate
