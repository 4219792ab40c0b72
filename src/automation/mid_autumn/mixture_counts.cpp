/*
 * Turns mixture replies into counts, list items and log lines. Both readers first pass the reply
 * through accepted_reply and give nullopt when it refuses; the values they take are kept as text.
 * mixture_items and rabbit_gift_lines then work from the filled structs alone.
 */
#include "mixture_counts.h"

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"

namespace railmate {

namespace {

// A member's text without quotes; nullopt for a missing member and for null.
std::optional<std::string> present_text(const boost::json::value* member) {
  if (member == nullptr) return std::nullopt;
  std::string text = strip_quotes(json_text(*member));
  // The quotes are already gone, so the string "null" counts as missing too.
  if (text == "null") return std::nullopt;
  return text;
}

// The reply parsed when its res is 0 exactly (a string "0" is refused).
std::optional<boost::json::value> accepted_reply(std::string_view reply) {
  auto parsed = parse_json(utf8_to_local(reply));
  if (!parsed || json_text_of(json_member(&*parsed, "res")) != "0") return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<MixtureCounts> read_mixture_counts(std::string_view reply) {
  const auto parsed = accepted_reply(reply);
  if (!parsed) return std::nullopt;
  MixtureCounts counts;
  const boost::json::value* mixture = json_member(&*parsed, "mixture");
  // Without a mixture array the ingredients stay empty, but the other counts are still read.
  if (mixture != nullptr && mixture->is_array()) {
    for (const boost::json::value& element : mixture->get_array()) {
      // Adds one entry per element, because mixture_items takes the position as the image.
      counts.ingredients.push_back(strip_quotes(json_text_of(json_member(&element, "num"))));
    }
  }
  counts.mooncakes = present_text(json_member(&*parsed, "mooncake"));
  counts.building_plans = present_text(json_member(&*parsed, "building"));
  return counts;
}

std::vector<ListItem> mixture_items(const MixtureCounts& counts, const std::string& known_plans) {
  std::vector<ListItem> items;
  for (std::size_t k = 0; k < counts.ingredients.size(); ++k) {
    // A third count of 4 becomes "4/1" with image 2.
    items.push_back({counts.ingredients[k] + "/1", static_cast<int64_t>(k)});
  }
  if (counts.mooncakes) items.push_back({*counts.mooncakes + "/200", kMooncakeImage});
  // The reply wins: 7 there shows "7/100" even when known_plans says 6.
  const std::string plans = counts.building_plans.value_or(known_plans);
  if (!plans.empty()) items.push_back({plans + "/100", kBuildingPlanImage});
  return items;
}

std::optional<RabbitGift> read_rabbit_gift(std::string_view reply) {
  const auto parsed = accepted_reply(reply);
  if (!parsed) return std::nullopt;
  const boost::json::value* mixture = json_member(&*parsed, "mixture");
  return RabbitGift{strip_quotes(json_text_of(json_member(mixture, "id"))),
                    strip_quotes(json_text_of(json_member(mixture, "num"))),
                    present_text(json_member(&*parsed, "building"))};
}

std::vector<std::string> rabbit_gift_lines(const RabbitGift& gift, const std::string& name,
                                           const std::vector<MixtureDef>& mixtures) {
  std::vector<std::string> lines;
  for (const MixtureDef& mixture : mixtures) {
    // An id the table lacks adds no ingredient line; the plan line below does not depend on it.
    if (mixture.id != gift.mixture_id) continue;
    lines.push_back("点击好友[" + name + "]兔子 获得 【" + mixture.name + "】 数量+" + gift.amount);
    break;
  }
  // building_plans holds the new total, so only its presence matters here and the gain is written
  // as 1.
  if (gift.building_plans) lines.push_back("点击好友[" + name + "]兔子 获得 【建造图】 数量+1");
  return lines;
}

}  // namespace railmate
