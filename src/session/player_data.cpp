#include "player_data.h"

#include <boost/json/monotonic_resource.hpp>
#include <random>

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/text.h"

namespace railmate {

namespace {

using boost::json::value;

constexpr std::string_view kYearVipMarker = "\"is_vip\":true,\"is_year_vip\":true,";

const boost::json::array* array_member(const value* object, std::string_view name) {
  const value* member = json_member(object, name);
  return member != nullptr && member->is_array() ? &member->get_array() : nullptr;
}

template <typename Record, typename Make>
std::vector<Record> records_of(const boost::json::array* array, Make make) {
  std::vector<Record> records;
  if (array == nullptr) return records;
  records.reserve(array->size());
  for (const value& element : *array) records.push_back(make(element));
  return records;
}

// "x,y" with exactly two parts; otherwise both stay 0.
void read_position(std::string_view text, Building& building) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return;
  building.pos_x = text_to_int(text.substr(0, comma));
  building.pos_y = text_to_int(text.substr(comma + 1));
}

Building building_from(const value& object) {
  auto field = [&](std::string_view name) { return json_member(&object, name); };
  Building building;
  building.id = json_string(field("id"));
  building.player_id = json_string(field("player_id"));
  building.pid = json_string(field("pid"));
  building.hc = truncate_to_int32(json_number(field("hc")));
  building.ht = json_unquoted(field("ht"));
  building.src = json_string(field("src"));
  building.pt = json_string(field("pt"));
  building.iu = json_unquoted(field("iu"));
  building.luid = json_unquoted(field("luid"));
  read_position(json_unquoted(field("pos")), building);
  building.ts_create = json_unquoted(field("ts_create"));
  building.ts_update = json_unquoted(field("ts_update"));
  return building;
}

LocalTrain local_train_from(const value& object) {
  auto field = [&](std::string_view name) { return json_member(&object, name); };
  LocalTrain train;
  train.id = json_string(field("id"));
  train.nas = json_string(field("nas"));
  train.nts = json_string(field("nts"));
  train.rti = json_string(field("rti"));
  train.ctid = json_string(field("ctid"));
  if (const auto* fbuids = array_member(&object, "fbuids")) {
    train.fbuids.reserve(fbuids->size());
    for (const value& fbuid : *fbuids) train.fbuids.push_back(text_to_int(json_unquoted(&fbuid)));
  }
  train.arr_here = json_unquoted(field("arr_here"));
  train.arr_or = json_unquoted(field("arr_or"));
  return train;
}

RouteTrain route_train_from(const value& object) {
  auto field = [&](std::string_view name) { return json_unquoted(json_member(&object, name)); };
  return RouteTrain{field("arr_here"), field("arr_or"), field("id"),  field("oid"),
                    field("sidx"),     field("instant_fuel"), field("nas"), field("ldo"),
                    field("ctid"),     field("rti"),    field("item_id"), field("nts")};
}

RouteRequest route_request_from(const value& object) {
  auto field = [&](std::string_view name) { return json_unquoted(json_member(&object, name)); };
  return RouteRequest{field("id"), field("efbuid"), field("oid")};
}

// Each platform entry is "code|mark"; a code of 0 means the game has blocked the account.
void read_platform(const boost::json::array* entries, ParsedPlayerData& out) {
  if (entries == nullptr) return;
  out.data.platform_codes.reserve(entries->size());
  out.data.platform_marks.reserve(entries->size());
  for (const value& entry : *entries) {
    const std::string text = json_unquoted(&entry);
    const std::size_t bar = text.find('|');
    const int32_t code = truncate_to_int32(text_to_number(std::string_view(text).substr(0, bar)));
    out.data.platform_codes.push_back(code);
    out.data.platform_marks.push_back(bar == std::string::npos ? "0" : text.substr(bar + 1));
    if (code == 0) out.blocked = true;
  }
}

}  // namespace

ParsedPlayerData parse_player_data(std::string_view reply) {
  ParsedPlayerData out;
  out.data.platform_codes.clear();
  out.data.platform_marks.clear();
  out.data.buildings.clear();
  out.data.local_trains.clear();
  out.data.route_trains.clear();
  out.data.route_requests.clear();
  out.year_vip = reply.find(kYearVipMarker) != std::string_view::npos;

  // The document lives only while the records are copied out: one arena serves it.
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  if (!document) return out;
  out.parsed = true;
  const value* root = &*document;
  const value* cr = json_member(root, "cr");
  const value* mr = json_member(cr, "mr");
  const value* midautumn = json_member(root, "midautumn");

  out.money = json_unquoted(json_member(cr, "cash"));
  out.experience = json_unquoted(json_member(cr, "exp"));
  out.data.midautumn = json_text_of(midautumn);
  out.data.sync = json_int(json_member(root, "sync"));
  out.data.tok = json_unquoted(json_member(cr, "tok"));
  out.data.sl = json_unquoted(json_member(mr, "sl"));
  out.data.sec = truncate_to_int32(json_number(json_member(root, "sec")));
  out.data.las = truncate_to_int32(json_number(json_member(root, "las")));
  if (out.data.las == 0) out.data.las = out.data.sync;
  out.data.topicID = truncate_to_int32(json_number(json_member(midautumn, "topicID")));

  read_platform(array_member(mr, "pl"), out);
  out.data.buildings = records_of<Building>(array_member(root, "its"), building_from);
  out.data.local_trains = records_of<LocalTrain>(array_member(root, "ltrs"), local_train_from);
  out.data.route_requests = records_of<RouteRequest>(array_member(root, "reqs"), route_request_from);
  const value* trs = json_member(root, "trs");
  out.trs_null = trs != nullptr && trs->is_null();
  out.data.route_trains = records_of<RouteTrain>(array_member(root, "trs"), route_train_from);
  return out;
}

std::vector<RouteTrain> parse_route_trains(std::string_view reply) {
  boost::json::monotonic_resource arena;
  const auto document = parse_json(reply, &arena);
  if (!document) return {};
  return records_of<RouteTrain>(array_member(&*document, "trs"), route_train_from);
}

void apply_player_data(PlayerData& target, PlayerData loaded) {
  loaded.platform_wanted = std::move(target.platform_wanted);
  loaded.powerTime = target.powerTime;
  loaded.resumePowerTime = target.resumePowerTime;
  loaded.maxPower = target.maxPower;
  target = std::move(loaded);
}

std::vector<std::string> train_id_batches(const std::vector<RouteTrain>& trains,
                                          const std::function<int()>& next_batch_size) {
  std::vector<std::string> batches;
  int in_batch = 0;
  int batch_size = 0;
  for (const RouteTrain& train : trains) {
    if (batches.empty() || in_batch >= batch_size) {
      batches.emplace_back();
      in_batch = 0;
      batch_size = next_batch_size();
    }
    std::string& batch = batches.back();
    if (in_batch > 0) batch += ',';
    batch += train.oid;
    ++in_batch;
  }
  return batches;
}

int random_batch_size() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(1000, 2000)(generator);
}

}  // namespace railmate
