#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/friends.h"
#include "train_record.h"

namespace railmate {

// Who the ids of a route stand for: every friend's uid text and the player's own id are replaced
// by the name in square brackets, as plain text anywhere in the text, friends in table order
// first. Ids that are empty texts replace nothing.
std::string name_route_friends(const RouteNames& names, std::string text);

// The route details of one TrainDetailsList reply: the JSON texts of its members below "detail",
// and each route's names taken from its fbuids with the ids replaced by `names` (pieces that are
// still a positive number become "[未知]"). nullopt when the reply is not JSON or its res is not
// 0: the batch then contributes nothing.
std::optional<std::vector<RouteDetail>> route_details_of_reply(std::string_view reply, const RouteNames& names);

// The names of a route from the JSON text of its fbuids array after the ids were replaced.
std::string route_names_of(std::string_view named_fbuids);

// Gives each train the first unused detail of its route: every detail serves at most one train,
// trains in list order. Local trains never match, since route oids are positive. The trains point
// into `details`, which must outlive them or be applied anew.
void apply_route_details(std::vector<TrainRecord>& trains, const std::vector<RouteDetail>& details);

}  // namespace railmate
