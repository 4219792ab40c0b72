/*
 * Turns the text of route cells into numbers and yes or no answers, and edits friend ids by
 * parsing the JSON text, changing the array and writing it out again.
 */
#include "route_cells.h"

#include <algorithm>
#include <boost/json.hpp>

#include "core/json_text.h"
#include "core/text.h"

namespace railmate {

namespace {

// Cells are read as doubles, so zero means closer to 0 than this and positive means above it.
constexpr double kEpsilon = 0.0000001;

// Applies `edit` to the array of a JSON text and writes it back; other texts stay as they are.
template <typename Edit>
std::string edited_array(std::string_view text, Edit edit) {
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_array()) return std::string(text);
  edit(parsed->get_array());
  return json_text(*parsed);
}

}  // namespace

double pending_friend(std::string_view player_id) { return text_to_number(strip_quotes(player_id)); }

bool free_of_invitations(std::string_view player_id) {
  const double pending = pending_friend(player_id);
  // A negative number is neither free nor pending: -1 fails this test and the one in
  // has_pending_invitation.
  return pending > -kEpsilon && pending < kEpsilon;
}

bool has_pending_invitation(std::string_view player_id) { return pending_friend(player_id) > kEpsilon; }

bool route_full(std::string_view friends_count) { return friends_count.starts_with("20"); }

bool is_route_train(std::string_view id) { return text_to_number(id) > kEpsilon; }

std::string route_ids_with(std::string_view fbuids, std::string_view uid) {
  return edited_array(fbuids, [uid](boost::json::array& ids) { ids.emplace_back(boost::json::string_view(uid)); });
}

std::string route_ids_without(std::string_view fbuids, std::string_view uid) {
  return edited_array(fbuids, [uid](boost::json::array& ids) {
    const auto found = std::find_if(ids.begin(), ids.end(), [uid](const boost::json::value& id) {
      // Comparing the element's JSON text without quotes lets a uid match whether the array holds
      // it as a number or as a string.
      return strip_quotes(json_text(id)) == uid;
    });
    if (found != ids.end()) ids.erase(found);
  });
}

std::string route_count_text(std::string_view fbuids) {
  // The one comma in ["1","2"] gives "2/20"; a text without a comma gives "1/20".
  return std::to_string(std::count(fbuids.begin(), fbuids.end(), ',') + 1) + "/20";
}

}  // namespace railmate
