#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "faults.h"
#include "game/request_body.h"

namespace sim {

// The game's answer to a session that expired or was taken over by another login.
std::string expiry_reply();
std::string refusal_reply(const Refusal& refusal);

// A fault that takes the place of the request's reply, or nullopt when the fault spoils the
// normal reply instead (see spoil_reply) or does not apply to game requests.
std::optional<std::string> replacing_fault_reply(FaultKind kind);
// Malformed or oversized JSON made from the normal reply.
std::string spoil_reply(FaultKind kind, std::string reply, std::size_t oversized_bytes);

}  // namespace sim
