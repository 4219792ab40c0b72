#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// How the game client writes one member value. The client joins fixed pieces and values
// without blanks, so anything else on the wire comes from a client that misreads the game.
enum class Piece {
  String,         // "text"
  Bare,           // digits: 0 or 1-9 followed by digits
  BareArray,      // [1,2,3] or []
  StringArray,    // ["a","b"] or []
  CodeCounts,     // {"3":1,"35":2}: passenger codes in ascending order, each with a bare count
  HarvestPoints,  // {"<building id>":{"str":12}}
  Placement,      // {"<building id>":{"str":"3,4"}}
};

struct MemberShape {
  std::string_view name;
  Piece piece;
  std::string_view fixed = {};  // when set, the exact value text (quotes included)
};

// The raw text of each member value as sent, in body order.
using RawMembers = std::vector<std::pair<std::string_view, std::string_view>>;

// The members of the body of `request` if it has exactly one of the request's shapes (names,
// order, pieces, no blanks, nothing more); throws a Refusal (bad request) otherwise, and for
// a request the table does not know.
RawMembers match_body(std::string_view request, std::string_view text);

}  // namespace sim
