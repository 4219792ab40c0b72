#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/friends.h"
#include "train_record.h"

namespace railmate {

// Who the ids of a route stand for: every friend's uid text and the player's own id are replaced
// by the name in square brackets, as plain text anywhere in the text, friends in table order
// first. Ids that are empty texts replace nothing.
//
// Made once per friends table, which it reads when made: the names are looked up by id, so
// naming many routes costs one look-up per id. Where plain-text replacement could give
// something else (an id inside another id or inside a name, ids that are not digits), a route
// is named by replacing text.
class RouteNamer {
 public:
  RouteNamer(const FriendList& friends, std::string own_fbuid, std::string own_name);

  // The names of a route: route_names_of its fbuids' JSON text with every id replaced by the
  // name.
  std::string route_names(const boost::json::value* fbuids) const;

 private:
  std::string name_route_friends(std::string text) const;  // by replacing text
  // An id of digits only, read as a number; its length keeps leading zeros apart.
  struct DigitKey {
    uint64_t value = 0;
    std::size_t length = 0;
    bool operator==(const DigitKey&) const = default;
  };
  struct DigitKeyHash {
    std::size_t operator()(const DigitKey& key) const { return std::hash<uint64_t>()(key.value * 31 + key.length); }
  };

  // The first entry whose id is `text`, or -1.
  int entry_of(std::string_view text) const;
  // Whether some id occurs inside `text` (other than `text` itself).
  bool holds_an_id(std::string_view text) const;
  bool lookups_match_replacing() const;

  const FriendList& friends_;
  std::string own_fbuid_;
  std::string own_name_;
  std::vector<std::string> bracketed_;  // "[name]" of each entry: the friends, then the player
  std::unordered_map<DigitKey, int, DigitKeyHash> by_id_;
  std::vector<std::size_t> id_lengths_;  // each length of an id once
  bool by_lookup_ = false;  // the look-ups give what replacing text would
};

// The route details of one TrainDetailsList reply: the JSON texts of its members below "detail",
// and each route's names taken from its fbuids with the ids replaced by `namer` (pieces that are
// still a positive number become "[未知]"). nullopt when the reply is not JSON or its res is not
// 0: the batch then contributes nothing.
std::optional<std::vector<RouteDetail>> route_details_of_reply(std::string_view reply, const RouteNamer& namer);

// The names of a route from the JSON text of its fbuids array after the ids were replaced.
std::string route_names_of(std::string_view named_fbuids);

// Gives each train the first unused detail of its route: every detail serves at most one train,
// trains in list order. Local trains never match, since route oids are positive. The trains point
// into `details`, which must outlive them or be applied anew.
void apply_route_details(std::vector<TrainRecord>& trains, const std::vector<RouteDetail>& details);

}  // namespace railmate
