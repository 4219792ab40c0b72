/*
 * Turns a hasCollect reply into the collection card lists, the progress per kind and the passenger
 * codes still worth gathering. parse_has_collect pulls the power figures and the raw count texts
 * out of the JSON, lining the counts up with the fixed catalogue by position. collection_lists
 * then walks the catalogue once, and its decisions build on each other: whether a higher tier is
 * wanted depends on the codes already added for the tiers below, so the catalogue order is part of
 * the logic.
 */
#include "collections.h"

#include <boost/json/monotonic_resource.hpp>

#include "core/text.h"
#include "core/json_fields.h"
#include "core/json_text.h"

namespace railmate {

namespace {

using boost::json::value;

constexpr int kSecondsPerMinute = 60;

// The JSON text of a member; "null" when it is missing.
std::string text_or_null(const value* member) { return member == nullptr ? "null" : json_text(*member); }

// The kinds of one set by tier: tiers[t - 1][k] is the code text of the set's k-th kind of tier t.
using TierCodes = std::array<std::vector<const char*>, 3>;

// Kinds keep their catalogue order within a tier, so position k here is the same kind that
// collection_lists counts as in_tier. The pointers refer to literals in the static catalogue and
// stay valid.
TierCodes tier_codes(int set) {
  TierCodes tiers;
  for (const CollectionCatalogueEntry& entry : collection_catalogue()) {
    if (entry.set == set) tiers[entry.tier - 1].push_back(entry.codes);
  }
  return tiers;
}

bool any_wanted(const std::string& wanted, std::initializer_list<const char*> codes) {
  for (const char* code : codes) {
    if (wanted.find(code) != std::string::npos) return true;
  }
  return false;
}

// Whether the k-th kind (0-based) of its tier is wanted, given what was decided before it.
bool wanted(const CollectionCatalogueEntry& entry, int k, int32_t count, bool completed_before, const TierCodes& tiers,
            const std::string& wanted_codes) {
  // A complete kind is refused first, even in a set that has been completed before.
  if (count >= entry.goal) return false;
  if (entry.tier == 1 || completed_before) return true;
  const auto& t1 = tiers[0];
  const auto& t2 = tiers[1];
  // Kind k rests on tier-1 kinds k and k + 1, so three tier-2 kinds need four below them. If only
  // ",30,,31," (position 1) is still wanted in the first set, tier-2 kinds 0 and 1 are held back,
  // while kind 2, resting on positions 2 and 3, is wanted if incomplete.
  if (entry.tier == 2) return !any_wanted(wanted_codes, {t1[k], t1[k + 1]});
  // A tier-2 code missing from the wanted text can mean complete or merely held back by tier 1.
  // Checking the three tier-1 kinds underneath as well rules out the second case.
  return !any_wanted(wanted_codes, {t2[k], t2[k + 1], t1[k], t1[k + 1], t1[k + 2]});
}

}  // namespace

// Entries must stay grouped by set and, within a set, by rising tier: collection_lists detects
// groups by comparing neighbours and decides lower tiers first. An entry's position is also its
// index in HasCollectReply::counts and in the progress list.
const std::array<CollectionCatalogueEntry, 36>& collection_catalogue() {
  // clang-format off
  static const std::array<CollectionCatalogueEntry, 36> catalogue{{
      {0, "经济型乘客", 1, ",3,,4,", "1", 30},     {0, "标准型乘客", 1, ",30,,31,", "2", 30},
      {0, "豪华型乘客", 1, ",27,,28,", "3", 30},   {0, "上流社会", 1, ",5,,6,", "4", 30},
      {0, "劳动模范", 2, ",80,", "5", 10},         {0, "疯狂购物者", 2, ",81,", "6", 10},
      {0, "小丑", 2, ",37,", "7", 10},             {0, "驯兽师", 3, ",35,", "8", 5},
      {0, "节日儿童", 3, ",83,", "9", 5},          {1, "熊猫", 1, ",85,", "11", 30},
      {1, "大象", 1, ",87,", "12", 30},            {1, "海豚", 1, ",38,", "13", 30},
      {1, "企鹅", 1, ",44,", "14", 30},            {1, "猴子", 2, ",89,", "15", 10},
      {1, "猪", 2, ",91,", "16", 10},              {1, "狗", 2, ",88,", "17", 10},
      {1, "鹦鹉", 3, ",86,", "18", 5},             {1, "马", 3, ",90,", "19", 5},
      {2, "老年人", 1, ",24,", "21", 50},          {2, "运动健将", 1, ",36,", "22", 50},
      {2, "龙舟队长", 1, ",84,", "23", 50},        {2, "提灯笼的小孩", 1, ",43,", "24", 50},
      {2, "拉面老板", 2, ",97,", "25", 20},        {2, "店小二", 2, ",96,", "26", 20},
      {2, "采茶女", 2, ",94,", "27", 20},          {2, "春丽", 3, ",95,", "28", 10},
      {2, "上海滩女", 3, ",93,", "29", 10},        {3, "小龙人", 1, ",103,", "31", 55},
      {3, "阿凡提", 1, ",104,", "32", 55},         {3, "黑猫警长", 1, ",105,", "33", 55},
      {3, "三毛", 1, ",108,", "34", 55},           {3, "海尔兄弟", 2, ",102,", "35", 25},
      {3, "邋遢大王", 2, ",107,", "36", 25},       {3, "葫芦娃", 2, ",106,", "37", 25},
      {3, "神笔马良", 3, ",109,", "38", 15},       {3, "孙悟空", 3, ",110,", "39", 15},
  }};
  // clang-format on
  return catalogue;
}

const std::array<const char*, kCollectionSets>& collection_set_names() {
  static const std::array<const char*, kCollectionSets> names{"城市之家", "动物乐园", "中国风", "动画总动员"};
  return names;
}

std::optional<HasCollectReply> parse_has_collect(std::string_view reply) {
  boost::json::monotonic_resource arena;
  const auto document = parse_json(utf8_to_local(reply), &arena);
  if (!document) return std::nullopt;
  const value* root = &*document;
  if (json_text_of(json_member(root, "res")) != "0") return std::nullopt;

  HasCollectReply out;
  out.power.maxPower = text_to_int(json_unquoted(json_member(root, "maxPower")));
  out.power.powerTime = truncate_to_int64(json_number(json_member(root, "powerTime")));
  // Multiplied as double, so a large minute count cannot overflow an int before it is narrowed; 5
  // minutes become 300 seconds.
  out.power.resumePowerTime = truncate_to_int32(
      static_cast<double>(text_to_int(json_unquoted(json_member(root, "resumePowerTime")))) * kSecondsPerMinute);

  const value* col = json_member(root, "col");
  std::array<const value*, kCollectionSets> sets{};
  // The reply numbers its sets from 1, the arrays here from 0.
  for (int s = 0; s < kCollectionSets; ++s) {
    sets[s] = json_member(col, std::to_string(s + 1));
    out.has[s] = text_or_null(json_member(sets[s], "has"));
  }
  const auto& catalogue = collection_catalogue();
  for (std::size_t k = 0; k < catalogue.size(); ++k) {
    // The catalogue entry says which set to look in and under which key, so counts follow
    // catalogue order whatever the order in the reply.
    out.counts[k] = text_or_null(json_member(json_member(sets[catalogue[k].set], "items"), catalogue[k].key));
  }
  return out;
}

CollectionLists collection_lists(const HasCollectReply& reply, const std::array<bool, kCollectionSets>& sets_on) {
  CollectionLists out;
  const auto& catalogue = collection_catalogue();
  out.progress.reserve(catalogue.size());
  std::array<TierCodes, kCollectionSets> tiers;
  for (int s = 0; s < kCollectionSets; ++s) tiers[s] = tier_codes(s);

  int previous_tier = 0;
  int previous_set = -1;
  int in_tier = 0;
  for (std::size_t k = 0; k < catalogue.size(); ++k) {
    const CollectionCatalogueEntry& entry = catalogue[k];
    // Comparing the set as well as the tier keeps a new set from continuing the previous one. Each
    // set ends up with twelve items: nine kinds and three blank lines.
    if (entry.set != previous_set || entry.tier != previous_tier) {
      out.items[entry.set].emplace_back();  // a blank line before each tier
      in_tier = 0;
    }
    previous_set = entry.set;
    previous_tier = entry.tier;

    const std::string& count_text = reply.counts[k];
    const int32_t count = text_to_int(count_text);
    out.items[entry.set].push_back(std::string(entry.name) + "：" + count_text + "/" + std::to_string(entry.goal));

    // The first set depends on its switch alone. With everything switched on and has starting "1",
    // "0", the second set takes part because the first was completed, but the third does not.
    const bool takes_part = sets_on[entry.set] && (entry.set == 0 || text_to_int(reply.has[entry.set - 1]) > 0);
    const bool completed_before = reply.has[entry.set] != "0";
    if (takes_part && wanted(entry, in_tier, count, completed_before, tiers[entry.set], out.wanted_codes)) {
      // Appended at once, because the kinds of higher tiers that follow search this text.
      out.wanted_codes += entry.codes;
    }
    out.progress.push_back(CollectionKind{entry.codes, count, entry.goal});
    // Counts every kind, wanted or not; skipping some would shift the pyramid positions of those
    // after it.
    ++in_tier;
  }
  return out;
}

}  // namespace railmate
