/*
 * Composes the short error replies and applies simulated faults, either in place of a reply or to
 * its finished text.
 */
#include "game/game_replies.h"

#include <boost/json.hpp>

namespace sim {

namespace {

// Messages stay raw UTF-8, as the game sends them; only data is \u-escaped.
std::string message_reply(int res, std::string_view message) {
  // Serializing the message as a JSON string escapes quotes and backslashes but keeps the UTF-8
  // bytes.
  return "{\"res\":" + std::to_string(res) + ",\"msg\":" + boost::json::serialize(boost::json::string(message)) + "}";
}

}  // namespace

std::string expiry_reply() { return message_reply(-1, "您长期没有操作或者帐号在别处登陆。请重新进入游戏。"); }

std::string refusal_reply(const Refusal& refusal) { return message_reply(refusal.res, refusal.message); }

std::optional<std::string> replacing_fault_reply(FaultKind kind) {
  switch (kind) {
    case FaultKind::ErrorRes: return message_reply(500, "系统繁忙，请稍后再试");
    case FaultKind::Expired: return expiry_reply();
    // Plain text and not JSON, so the client's parser meets a database error where it expects an
    // object.
    case FaultKind::TooManyConnections: return "SQLSTATE[HY000] [1040] Too many connections";
    default: return std::nullopt;
  }
}

std::string spoil_reply(FaultKind kind, std::string reply, std::size_t oversized_bytes) {
  // Half of {"res":0}, for example, is {"re, which no longer parses.
  if (kind == FaultKind::MalformedJson) return reply.substr(0, reply.size() / 2);
  if (kind == FaultKind::OversizedJson && !reply.empty() && reply.back() == '}') {
    // The closing brace is reopened to add a member, so the reply stays valid JSON: {"res":0} with
    // 3 bytes becomes {"res":0,"padding":"xxx"}.
    reply.pop_back();
    reply += ",\"padding\":\"" + std::string(oversized_bytes, 'x') + "\"}";
  }
  return reply;
}

}  // namespace sim
