#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/definitions.h"
#include "session/player_data.h"

namespace railmate {

// One route's details from TrainDetailsList. A large player keeps tens of thousands of them for
// the whole session, so the five texts share one allocation without spare capacity.
class RouteDetail {
 public:
  RouteDetail() = default;
  RouteDetail(std::string_view oid, std::string_view route_fbuids, std::string_view pending_player_id,
              std::string_view route_ids, std::string_view route_names);

  std::string_view oid() const { return text(kOid); }  // the member name under which the reply lists the route
  std::string_view route_fbuids() const { return text(kFbuids); }            // JSON text of its fbuids
  std::string_view pending_player_id() const { return text(kPending); }      // JSON text
  std::string_view route_ids() const { return text(kIds); }                  // JSON text of its ids
  std::string_view route_names() const { return text(kNames); }  // "[A]-[B]"; "[未知]" for an id of nobody known

  // The route as edited here: a friend invited, a request taken.
  void set_route_fbuids_and_pending(std::string_view route_fbuids, std::string_view pending_player_id);

 private:
  enum Text { kOid, kFbuids, kPending, kIds, kNames, kTexts };
  std::string_view text(Text which) const;

  std::string texts_;                  // the texts one after the other
  std::array<uint32_t, kTexts> ends_{};  // where each text ends in texts_
};

// One of the player's trains, completed from its car definition.
struct TrainRecord {
  std::string name;             // the car definition's name: the train's kind
  int32_t id = 0;               // sent as ltid or sid on dispatch
  int32_t oid = 0;              // the route's id; 0 for a local train
  std::string arr_here;         // game time of arrival in decimal, or "null"
  std::string arr_or;           // only a train whose arr_or is "null" is ever sent
  int32_t capacity = 0;         // max_cars × capacity_bonus
  int32_t speed = 0;            // kph
  int car_index = -1;           // of the car definition in the car table
  std::vector<int32_t> fbuids;  // local train: the friends on its route
  // The route's details once applied, null before. They stay in the train list's details: a large
  // player has tens of thousands of routes, too many to hold twice.
  const RouteDetail* route = nullptr;
  std::string nas;
  int64_t ldo = 0;   // route train: the route's last departure, game time
  int32_t sidx = 0;  // route train: non-zero for a friend's train

  // The applied route details, or empty texts.
  const RouteDetail& route_detail() const;
};

// max_cars × capacity_bonus, each read as an integer.
int32_t car_capacity(const CarDef& car);

// The local trains in order, then the route trains in order; a train whose car kind the table
// does not know is left out.
std::vector<TrainRecord> build_train_list(const std::vector<LocalTrain>& local_trains,
                                          const std::vector<RouteTrain>& route_trains, const std::vector<CarDef>& cars);

}  // namespace railmate
