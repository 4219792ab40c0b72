/*
 * Turns a friend-list reply into Friend records, keeps them in reply order with an index by uid,
 * and derives the name and level texts shown for a friend. parse_friends yields a plain vector
 * that FriendList::assign takes over. The index holds positions in that vector, so assign replaces
 * both together.
 */
#include "friends.h"

#include <boost/json/monotonic_resource.hpp>
#include <cmath>

#include "core/text.h"
#include "core/json_fields.h"
#include "core/json_text.h"

namespace railmate {

namespace {

using boost::json::value;

constexpr int32_t kTopLevelExperience = 21000000;

int64_t uid_key(std::string_view uid) { return std::llround(text_to_number(uid)); }

Friend friend_from(const value& object) {
  auto field = [&](std::string_view name) { return json_unquoted(json_member(&object, name)); };
  Friend record;
  record.uid = field("uid");
  record.exp = field("exp");
  record.cash = field("cash");
  record.is_vip = field("is_vip");
  record.qzonename = field("qzonename");
  record.vip_level = field("vip_level");
  record.first_name = field("first_name");
  // A JSON null arrives here as the text "null". first_name has to be read before this line, since
  // it takes the place of the missing name.
  if (record.qzonename == "null") record.qzonename = record.first_name;
  record.pic_square = field("pic_square");
  record.is_year_vip = field("is_year_vip");
  return record;
}

}  // namespace

void FriendList::assign(std::vector<Friend> friends) {
  records_ = std::move(friends);
  by_uid_.clear();
  by_uid_.reserve(records_.size());
  // try_emplace keeps the first position when a uid repeats: with uids 5, 8, 5 the key 5 stays at
  // position 0.
  for (int i = 0; i < size(); ++i) by_uid_.try_emplace(uid_key(records_[i].uid), i);
}

// The result points into records_, so it must not be kept across the next assign.
const Friend* FriendList::find(std::string_view uid) const {
  const auto found = by_uid_.find(uid_key(uid));
  return found == by_uid_.end() ? nullptr : &records_[found->second];
}

std::optional<std::vector<Friend>> parse_friends(std::string_view reply) {
  // Declared before the document that allocates from it, so that it is destroyed after it.
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  if (!document) return std::nullopt;
  const value* res = json_member(&*document, "res");
  if (res == nullptr || !res->is_number() || std::abs(res->to_number<double>()) > 0.0000001) return std::nullopt;
  const value* rows = json_member(json_member(&*document, "dataset"), "rows");
  std::vector<Friend> friends;
  if (rows != nullptr && rows->is_array()) {
    friends.reserve(rows->get_array().size());
    for (const value& row : rows->get_array()) friends.push_back(friend_from(row));
  } else if (rows != nullptr && rows->is_object()) {
    friends.reserve(rows->get_object().size());
    for (const auto& member : rows->get_object()) friends.push_back(friend_from(member.value()));
  }
  // Missing rows, or rows of another type, give an empty list and not nullopt, so the load counts
  // as done with no friends.
  return friends;
}

std::string friend_name_by_uid(const FriendList& friends, std::string_view uid, std::string_view own_fbuid,
                               std::string_view own_name) {
  if (uid == own_fbuid) return std::string(own_name);
  const Friend* found = friends.find(uid);
  if (found == nullptr) return {};
  if (!found->qzonename.empty()) return found->qzonename;
  if (!found->first_name.empty()) return found->first_name;
  return " ";
}

std::string friend_level_text(std::string_view exp, const std::vector<LevelDef>& levels) {
  const int32_t experience = text_to_int(exp);
  if (experience >= kTopLevelExperience) return "61";
  // Relies on the table rising in experience. With level 2 at 100 and level 3 at 300, an
  // experience of 150 stops at level 3 and gives "2"; exactly 100 gives "2" as well, since the
  // comparison is strict.
  for (const LevelDef& level : levels) {
    if (text_to_int(level.exp) > experience) return std::to_string(text_to_int(level.level) - 1);
  }
  return "-";
}

std::string friend_count_caption(int count) { return "好友数量:" + std::to_string(count); }

}  // namespace railmate
