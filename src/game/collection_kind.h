#pragma once

#include <cstdint>
#include <string>

namespace railmate {

// One kind of collection card and the player's progress in it.
struct CollectionKind {
  std::string codes;  // passenger codes as ",code," pieces, e.g. ",3,,4,"
  int32_t count = 0;  // cards gathered
  int32_t goal = 0;   // cards that complete the kind
};

}  // namespace railmate
