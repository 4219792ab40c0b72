#include "game/player_json.h"

#include "game/trips.h"

namespace sim {

namespace json = boost::json;

namespace {

std::string text(int64_t number) { return std::to_string(number); }

}  // namespace

// An empty time becomes null and a set one a number. The client thus sees a train at home as a
// number in arr_here with null in arr_or.
json::value arrival_json(const std::optional<int64_t>& time) {
  if (!time) return nullptr;
  return *time;
}

// The position is one string, so x 3 and y 12 give "3,12". place_due is not sent: an upgraded
// building that still waits for its place shows "0,0".
json::object building_json(const Player& player, const Building& building) {
  return json::object{
      {"id", text(building.id)},
      {"player_id", text(player.fbuid)},
      {"pid", text(building.pid)},
      {"hc", text(building.hc)},
      {"ht", text(building.ht)},
      {"src", "industry"},
      {"pt", text(building.pt)},
      {"iu", text(building.iu)},
      {"luid", text(player.fbuid)},
      {"pos", text(building.x) + "," + text(building.y)},
      {"ts_create", text(building.created)},
      {"ts_update", text(building.updated)},
  };
}

json::object local_train_json(const Player& player, const LocalTrain& train) {
  json::array fbuids;
  for (auto uid : train.fbuids) fbuids.push_back(uid);
  return json::object{
      {"id", text(train.id)},
      {"nas", text(static_cast<int64_t>(train.fbuids.size()))},
      {"nts", local_trip_seconds(train, player.pace)},
      {"rti", "0"},
      {"ctid", text(train.ctid)},
      {"fbuids", std::move(fbuids)},
      {"arr_here", arrival_json(train.where.arr_here)},
      {"arr_or", arrival_json(train.where.arr_or)},
  };
}

void write_route_train_members(GameJsonWriter& out, const Player& player, const RouteTrain& train) {
  auto arrival = [&](const std::optional<int64_t>& time) { time ? out.number(*time) : out.null(); };
  out.key("arr_here");
  arrival(train.where.arr_here);
  out.key("arr_or");
  arrival(train.where.arr_or);
  out.key("id").string(text(train.id));
  out.key("oid").string(text(train.oid));
  out.key("sidx").string(text(train.sidx));
  out.key("instant_fuel").null();
  out.key("nas").string(text(train.where.trips));
  out.key("ldo").string(text(train.ldo));
  out.key("ctid").string(text(train.ctid));
  out.key("rti").string("1");
  out.key("item_id").string(text(train.item_id));
  out.key("nts").number(route_trip_seconds(train, player.pace));
}

// A player without route trains still gets an empty array, not null.
void write_route_trains(GameJsonWriter& out, const Player& player) {
  out.begin_array();
  for (const auto& train : player.route_trains) {
    out.begin_object();
    write_route_train_members(out, player, train);
    out.end_object();
  }
  out.end_array();
}

// An empty qzonename and an unset vip_level are sent as null, so the members are present in either
// case.
json::object friend_json(const Friend& f) {
  json::value qzonename = nullptr;
  if (!f.qzonename.empty()) qzonename = f.qzonename;
  json::value vip_level = nullptr;
  if (f.vip_level) vip_level = *f.vip_level;
  return json::object{
      {"uid", text(f.uid)},
      {"qzonename", std::move(qzonename)},
      {"exp", text(f.exp)},
      {"cash", text(f.cash)},
      {"first_name", f.first_name},
      {"pic_square", "http://127.0.0.1/avatar/" + text(f.uid) + ".png"},
      {"is_vip", f.is_vip},
      {"is_year_vip", f.is_year_vip},
      {"vip_level", std::move(vip_level)},
  };
}

json::object request_json(const RouteRequest& request) {
  return json::object{{"id", text(request.id)}, {"efbuid", text(request.efbuid)}, {"oid", text(request.oid)}};
}

json::array requests_json(const Player& player) {
  json::array requests;
  for (const auto& request : player.requests) requests.push_back(request_json(request));
  return requests;
}

json::array fbuids_json(const std::vector<int64_t>& fbuids) {
  json::array ids;
  for (auto uid : fbuids) ids.push_back(json::value(text(uid)));
  return ids;
}

// Each passenger is packed into one string: code 12 with mark 1 gives "12|1".
json::array platform_json(const Player& player) {
  json::array entries;
  for (const auto& passenger : player.platform)
    entries.push_back(json::value(text(passenger.code) + "|" + text(passenger.mark)));
  return entries;
}

}  // namespace sim
