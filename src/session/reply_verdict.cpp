#include "reply_verdict.h"

namespace railmate {

namespace {

constexpr std::string_view kBareAccepted = "{\"res\":0}";
// A good reply begins with the marker, so its search ends with the first piece.
constexpr std::string_view kAcceptedStart = "{\"res\":0,";
// Found by its first Chinese character's lead byte, rare in a game reply of ids and numbers.
constexpr std::string_view kExpiryMessage = "\"您长期没有操作或者帐号在别处登陆。";

}  // namespace

ReplyVerdict::ReplyVerdict() : marker_(kAcceptedStart, 0), expiry_(kExpiryMessage, 1) {}

ReplyVerdict ReplyVerdict::of(std::string_view reply) {
  ReplyVerdict verdict;
  verdict.feed(reply);
  return verdict;
}

void ReplyVerdict::feed(std::string_view piece) {
  if (head_.size() <= kBareAccepted.size()) head_.append(piece.substr(0, kBareAccepted.size() + 1 - head_.size()));
  size_ += piece.size();
  marker_.feed(piece);
  if (text_ended_) return;
  const std::size_t zero = piece.find('\0');
  text_ended_ = zero != std::string_view::npos;
  expiry_.feed(piece.substr(0, zero));
}

bool ReplyVerdict::accepted() const {
  if (size_ == 0) return false;
  if (head_ == kBareAccepted) return true;
  return marker_.found() && !expiry_.found();
}

bool game_reply_accepted(std::string_view reply) { return ReplyVerdict::of(reply).accepted(); }

}  // namespace railmate
