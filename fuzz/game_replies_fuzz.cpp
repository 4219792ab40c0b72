// Game replies the play reads: the friends list, hasCollect, TrainDetailsList, the daily
// reward's offer and the dispatch and upgrade replies.
#include "automation/daily_reward.h"
#include "automation/reward_page.h"
#include "automation/route_details.h"
#include "automation/train_dispatch.h"
#include "automation/train_record.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "game/collections.h"
#include "game/definitions.h"
#include "game/friends.h"
#include "session/game_client.h"

using namespace railmate;

namespace {

const DefinitionTables& definitions() {
  // Built on the first call and shared by all later inputs, so the tables must stay constant or a
  // failing input would not fail again when run alone.
  static const DefinitionTables tables = [] {
    DefinitionTables made;
    made.car_defs.push_back(CarDef{.id = "1", .name = "蒸汽机车"});
    made.levels.push_back(LevelDef{"1", "新手", "0"});
    made.industry_node_defs.push_back(IndustryNodeDef{.id = "1", .name = "农场"});
    return made;
  }();
  return tables;
}

void read_friends(std::string_view reply) {
  const auto friends = parse_friends(reply);
  // The check goes one way only: valid JSON that yields no friends is accepted, but friends out of
  // text that is not JSON abort.
  fuzz::check(!friends || parse_json(reply), "only JSON gives friends");
  if (!friends) return;
  FriendList list;
  list.assign(*friends);
  // Compares with the parsed rows, so a list that merged or dropped rows, say two with the same
  // uid, would abort here.
  fuzz::check(list.size() == static_cast<int>(friends->size()), "every friend is listed");
  for (const Friend& one : list.records()) {
    friend_name_by_uid(list, one.uid, "77", "我");
    friend_level_text(one.exp, definitions().levels);
  }
}

void read_collections(std::string_view reply) {
  const auto collected = parse_has_collect(reply);
  // Read as text, as far as the first zero byte and with bad UTF-8 replaced.
  fuzz::check(!collected || parse_json(utf8_to_local(reply)), "only JSON gives collections");
  if (!collected) return;
  // Fewer progress entries than catalogue kinds are fine; the check below only stops a reply from
  // adding more than the catalogue has.
  const auto lists = collection_lists(*collected, {true, true, true, true});
  fuzz::check(lists.progress.size() <= collection_catalogue().size(), "progress per catalogue kind");
}

void read_route_details(std::string_view reply) {
  FriendList friends;
  // One friend has a name and the other an empty one, so the namer can meet both cases.
  friends.assign({Friend{.uid = "5", .qzonename = "甲"}, Friend{.uid = "6", .qzonename = ""}});
  const RouteNamer namer{friends, "77", "我"};
  const auto details = route_details_of_reply(reply, namer);
  fuzz::check(!details || parse_json(reply), "only JSON gives route details");
  if (!details) return;
  std::vector<TrainRecord> trains(3);
  // Oids 1, 2 and 3 are small enough for the fuzzer to hit in a reply, while other ids have no
  // train here.
  for (std::size_t i = 0; i < trains.size(); ++i) trains[i].oid = static_cast<int32_t>(i + 1);
  apply_route_details(trains, *details);
}

void read_daily_reward(std::string_view reply) {
  const auto offer = read_daily_offer(reply, definitions());
  fuzz::check(!offer || parse_json(reply), "only JSON gives an offer");
  if (!offer) return;
  fuzz::check(offer->claims > 0, "an offer leaves a claim");
  fuzz::check(offer->rewards.size() <= static_cast<std::size_t>(RewardPage::kButtons), "a reward per button at most");
}

// The dispatch replies are read for what they tell, the upgrade replies only judged.
void read_dispatch_or_upgrade(std::string_view reply) {
  game_reply_accepted(reply);
  const auto dispatch = read_dispatch_reply(std::string(reply));
  fuzz::check(!dispatch || parse_json(reply), "only JSON gives a dispatch");
  fuzz::check(!dispatch || dispatch->arr_here || dispatch->back_in_seconds == 0, "a return time needs an arrival");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [reader, reply] = fuzz::choose(data, size, 5);
  switch (reader) {
    case 0: read_friends(reply); break;
    case 1: read_collections(reply); break;
    case 2: read_route_details(reply); break;
    case 3: read_daily_reward(reply); break;
    case 4: read_dispatch_or_upgrade(reply); break;
  }
  return 0;
}
