#pragma once

#include <string>
#include <string_view>

namespace railmate {

// Readings and edits of the routes table's cells (ID, 线路数, 好友ID, player_id) that the
// invitation tools decide by and change in place.

// The pending friend of a player_id cell: the cell without its quotes, read as a number
// ("null" and the empty text read as 0).
double pending_friend(std::string_view player_id);
// No invitation waits on the route.
bool free_of_invitations(std::string_view player_id);
// An invitation waits to be withdrawn.
bool has_pending_invitation(std::string_view player_id);
// The 线路数 cell says 20 friends.
bool route_full(std::string_view friends_count);
// The ID cell names a route (a positive oid).
bool is_route_train(std::string_view id);

// The 好友ID text (the JSON text of the route's fbuids) with `uid` added at the end as a string,
// or with the first `uid` taken out; written back as the program writes JSON texts. A text that
// is no array is left as it is.
std::string route_ids_with(std::string_view fbuids, std::string_view uid);
std::string route_ids_without(std::string_view fbuids, std::string_view uid);

// The 线路数 cell of a 好友ID text: the pieces of the text cut at every "," followed by "/20".
std::string route_count_text(std::string_view fbuids);

}  // namespace railmate
