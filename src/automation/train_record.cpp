#include "train_record.h"

#include <algorithm>
#include <unordered_map>

#include "core/text.h"
#include "core/json_fields.h"

namespace railmate {

namespace {

// Position of the first car definition with each id.
std::unordered_map<int32_t, int> cars_by_id(const std::vector<CarDef>& cars) {
  // Ids are compared as integers. try_emplace keeps an existing entry, so if positions 2 and 5
  // share an id, 2 stays.
  std::unordered_map<int32_t, int> positions;
  positions.reserve(cars.size());
  for (int i = 0; i < static_cast<int>(cars.size()); ++i) positions.try_emplace(text_to_int(cars[i].id), i);
  return positions;
}

// car_index must be a valid position in cars; it is not checked here.
TrainRecord train_of_kind(const std::vector<CarDef>& cars, int car_index) {
  const CarDef& car = cars[car_index];
  TrainRecord train;
  train.name = car.name;
  train.capacity = car_capacity(car);
  train.speed = text_to_int(car.kph);
  train.car_index = car_index;
  return train;
}

}  // namespace

RouteDetail::RouteDetail(std::string_view oid, std::string_view route_fbuids, std::string_view pending_player_id,
                         std::string_view route_ids, std::string_view route_names) {
  const std::array<std::string_view, kTexts> texts{oid, route_fbuids, pending_player_id, route_ids, route_names};
  std::size_t size = 0;
  for (const std::string_view text : texts) size += text.size();
  texts_.resize(size);  // from empty: no doubling spare (libstdc++ gives short texts 30 bytes at least)
  std::size_t end = 0;
  for (int which = 0; which < kTexts; ++which) {
    std::copy(texts[which].begin(), texts[which].end(), texts_.begin() + static_cast<std::ptrdiff_t>(end));
    end += texts[which].size();
    ends_[which] = static_cast<uint32_t>(end);
  }
}

std::string_view RouteDetail::text(Text which) const {
  const uint32_t start = which == kOid ? 0 : ends_[which - 1];
  return std::string_view(texts_).substr(start, ends_[which] - start);
}

void RouteDetail::set_route_fbuids_and_pending(std::string_view route_fbuids, std::string_view pending_player_id) {
  // Made whole before it replaces this one, whose texts it reads.
  *this = RouteDetail(oid(), route_fbuids, pending_player_id, route_ids(), route_names());
}

// Multiplying as double avoids integer overflow before the result is brought back to 32 bits. "5"
// and "12" give 60.
int32_t car_capacity(const CarDef& car) {
  return truncate_to_int32(static_cast<double>(text_to_int(car.max_cars)) * text_to_int(car.capacity_bonus));
}

std::vector<TrainRecord> build_train_list(const std::vector<LocalTrain>& local_trains,
                                          const std::vector<RouteTrain>& route_trains,
                                          const std::vector<CarDef>& cars) {
  const auto kinds = cars_by_id(cars);
  std::vector<TrainRecord> trains;
  // Room for every train at once, so adding records never moves those already built.
  trains.reserve(local_trains.size() + route_trains.size());
  for (const LocalTrain& local : local_trains) {
    const auto kind = kinds.find(local.ctid);
    if (kind == kinds.end()) continue;
    // oid keeps its default 0, which is how other code tells a local train from a route train.
    TrainRecord& train = trains.emplace_back(train_of_kind(cars, kind->second));
    train.id = local.id;
    train.arr_here = local.arr_here;
    train.arr_or = local.arr_or;
    train.nas = local.nas;
    train.fbuids = local.fbuids;
  }
  for (const RouteTrain& route : route_trains) {
    const auto kind = kinds.find(route.ctid);
    if (kind == kinds.end()) continue;
    // fbuids stays empty for a route train; the routes table then takes its friends from the route
    // details.
    TrainRecord& train = trains.emplace_back(train_of_kind(cars, kind->second));
    train.id = route.id;
    train.oid = route.oid;
    train.arr_here = route.arr_here;
    train.arr_or = route.arr_or;
    train.nas = route.nas;
    train.sidx = route.sidx;
    train.ldo = route.ldo;
  }
  return trains;
}

// The shared empty detail is static, so the returned reference is valid even without a route.
// Otherwise it lasts only as long as the train list's details.
const RouteDetail& TrainRecord::route_detail() const {
  static const RouteDetail kNone;
  return route != nullptr ? *route : kNone;
}

}  // namespace railmate
