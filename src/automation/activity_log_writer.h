#pragma once

#include <string>

#include "play_events.h"

namespace railmate {

class ActivityLog;

// The activity log's line for each event of the play; empty for an event that writes none.
std::string activity_line(const TrainDispatched& event);
std::string activity_line(const CardCollected& event);
std::string activity_line(const HouseUpgraded& event);
std::string activity_line(const TrainUpgraded& event);
std::string activity_line(const RouteRequestAccepted& event);
std::string activity_line(const RewardClaimed& event);
std::string activity_line(const AttentionNeeded& event);

// Writes the lines of `events` into `log` from now on, for as long as both live.
void write_activity_log(const PlayEvents& events, ActivityLog& log);

}  // namespace railmate
