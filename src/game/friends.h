#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "definitions.h"

namespace railmate {

// One friend who plays the game, from FriendsHaveInstalledList. Every field is the member's JSON
// text without its quotes: a number gives its digits, a boolean "true" or "false", null "null",
// a missing member the empty text.
struct Friend {
  std::string uid;        // the friend's game user id, by which routes and requests address the friend
  std::string qzonename;  // display name; the first_name when the game sends null
  std::string exp;
  std::string cash;
  std::string first_name;
  std::string pic_square;
  std::string is_vip;       // "true" for a VIP
  std::string is_year_vip;  // "true" for a yearly VIP
  std::string vip_level;    // "null" when none
};

// The friends in reply order, with a look-up by uid read as a number (the first friend wins).
class FriendList {
 public:
  void assign(std::vector<Friend> friends);
  const std::vector<Friend>& records() const { return records_; }
  int size() const { return static_cast<int>(records_.size()); }
  const Friend* find(std::string_view uid) const;

 private:
  std::vector<Friend> records_;
  std::unordered_map<int64_t, int> by_uid_;
};

// The friends of a FriendsHaveInstalledList reply, whose dataset.rows is an array of friend
// objects or an object whose members are friend objects; nullopt when the reply is not JSON or
// its res is not 0.
std::optional<std::vector<Friend>> parse_friends(std::string_view reply);

// The name shown for `uid`: the player's own name for the player's own id; else the friend's
// qzonename, its first_name when that is empty, a blank when both are; empty for nobody.
std::string friend_name_by_uid(const FriendList& friends, std::string_view uid, std::string_view own_fbuid,
                               std::string_view own_name);

// Who the ids on routes and route requests stand for: the friends, the player's own id and name
// (编辑框_名字).
struct RouteNames {
  const FriendList& friends;
  std::string own_fbuid;
  std::string own_name;
};

// The level shown for a friend's experience: "61" from 21000000 on, else the level below the
// first one of the table whose threshold lies above it, "-" when none does.
std::string friend_level_text(std::string_view exp, const std::vector<LevelDef>& levels);

// "好友数量:N".
std::string friend_count_caption(int count);

}  // namespace railmate
