/*
 * Compares a request body character by character with the shapes listed for that request and cuts
 * out the raw text of each member value. match_body tries the shapes, match_shape walks one of
 * them with a fresh Scanner, and the Scanner reads piece after piece from a single position. A
 * failed piece fails the whole shape, so the reads need not restore the position. The returned
 * values are views into the body text, so the caller must keep that text alive while using them.
 */
#include "game/body_shapes.h"

#include <optional>
#include <string>

#include "game/passenger_entry.h"
#include "game/request_body.h"

namespace sim {

namespace {

using P = Piece;

struct BodyShape {
  std::string_view request;
  std::vector<MemberShape> members;
};

// Every game request body the client writes, one line per shape; a request with two callers
// that write it differently has two.
const std::vector<BodyShape>& body_shapes() {
  // clang-format off
  static const std::vector<BodyShape> shapes = {
      {"MyDataList", {{"openid", P::String}, {"openkey", P::String}, {"fbtok", P::String}}},
      // the keep-alive
      {"MyDataList",
       {{"fbtok", P::String}, {"tok", P::String}, {"las", P::Bare}, {"openkey", P::String},
        {"fbname", P::String, "\"\""}, {"lts", P::Bare}, {"openid", P::String}}},
      {"getTrainsData",
       {{"openkey", P::String}, {"tok", P::String}, {"openid", P::String}, {"fbtok", P::String}, {"page", P::Bare, "1"}}},
      {"ProfilesList", {{"ids", P::StringArray}, {"fbtok", P::String}}},
      {"FriendsHaveInstalledList",
       {{"fbtok", P::String}, {"openkey", P::String}, {"openid", P::String}, {"offset", P::Bare, "0"},
        {"count", P::Bare, "1000"}}},
      {"hasCollect", {{"fbtok", P::String}, {"openkey", P::String}, {"openid", P::String}, {"tok", P::String}}},
      {"PlatformUpdate",
       {{"pl", P::StringArray}, {"signal", P::String}, {"tok", P::String}, {"openkey", P::String},
        {"fbtok", P::String}, {"openid", P::String}}},
      // harvest points after a load
      {"IndustriesUpdate",
       {{"fbtok", P::String}, {"openkey", P::String}, {"openid", P::String}, {"tok", P::String},
        {"ins", P::HarvestPoints}}},
      // the place of an upgraded house
      {"IndustriesUpdate",
       {{"ins", P::Placement}, {"fbtok", P::String}, {"openkey", P::String}, {"tok", P::String},
        {"openid", P::String}}},
      {"getCargoMap",
       {{"fbtok", P::String}, {"openkey", P::String}, {"signal", P::String}, {"openid", P::String},
        {"cargoID", P::Bare}, {"tok", P::String}}},
      {"LocTrainDispatch",
       {{"fbtok", P::String}, {"ct", P::CodeCounts}, {"openid", P::String}, {"tok", P::String}, {"ltid", P::Bare},
        {"openkey", P::String}, {"pl", P::StringArray}}},
      {"TrainDispatch",
       {{"pl", P::StringArray}, {"fbtok", P::String}, {"sid", P::Bare}, {"tok", P::String}, {"ct", P::CodeCounts},
        {"oid", P::Bare}, {"openkey", P::String}, {"openid", P::String}, {"lts", P::Bare}}},
      // the train list's batches
      {"TrainDetailsList",
       {{"openkey", P::String}, {"oids", P::BareArray}, {"openid", P::String}, {"tok", P::String},
        {"fbtok", P::String}}},
      // the friend a dispatched train went to
      {"TrainDetailsList",
       {{"fbtok", P::String}, {"openkey", P::String}, {"openid", P::String}, {"tok", P::String},
        {"oids", P::BareArray}}},
      {"getPendingStops", {{"fbtok", P::String}, {"tok", P::String}, {"openkey", P::String}, {"openid", P::String}}},
      {"TrainsRequestProcess",
       {{"tok", P::String}, {"aids", P::BareArray}, {"openkey", P::String}, {"openid", P::String},
        {"fbtok", P::String}}},
      {"TrainExtend",
       {{"fbtok", P::String}, {"oid", P::Bare}, {"tok", P::String}, {"fbuid", P::Bare}, {"openkey", P::String},
        {"openid", P::String}}},
      {"TrainDetailRemove",
       {{"tok", P::String}, {"oid", P::Bare}, {"fbuid", P::Bare}, {"fbtok", P::String}, {"openkey", P::String},
        {"openid", P::String}}},
      {"TrainLeave",
       {{"openkey", P::String}, {"fbtok", P::String}, {"openid", P::String}, {"tok", P::String}, {"sid", P::Bare},
        {"oid", P::Bare}}},
      {"ItemUpgrade",
       {{"ct", P::Bare, "2"}, {"pt", P::Bare}, {"openkey", P::String}, {"item_id", P::Bare}, {"pid", P::Bare},
        {"fbtok", P::String}, {"tok", P::String}, {"openid", P::String}}},
      {"TrainUpgrade",
       {{"openkey", P::String}, {"sid", P::Bare}, {"fbtok", P::String}, {"oid", P::Bare}, {"ct", P::Bare, "2"},
        {"tok", P::String}, {"openid", P::String}, {"pid", P::Bare}}},
      {"getDailyConLoginData",
       {{"fbtok", P::String}, {"openkey", P::String}, {"tok", P::String}, {"openid", P::String}}},
      {"getDailyConLoginGift",
       {{"tok", P::String}, {"id", P::String}, {"openkey", P::String}, {"fbtok", P::String}, {"openid", P::String}}},
      {"GiftBoxSend",
       {{"tok", P::String}, {"openkey", P::String}, {"openid", P::String}, {"vipgift", P::String, "\"qq\""},
        {"fbtok", P::String}}},
      {"getMoonCake",
       {{"openkey", P::String}, {"openid", P::String}, {"fbtok", P::String}, {"tok", P::String}, {"fbuid", P::Bare}}},
      {"getMixtureData", {{"openkey", P::String}, {"tok", P::String}, {"openid", P::String}, {"fbtok", P::String}}},
      {"doMixture",
       {{"openkey", P::String}, {"tok", P::String}, {"openid", P::String}, {"fbtok", P::String},
        {"mixType", P::String, "\"moonMixture\""}}},
  };
  // clang-format on
  return shapes;
}

// The empty text needs its own test, because find_first_not_of reports npos for it just as it does
// for all digits.
bool digits_only(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A reader over the body text; each read moves past what it read and says whether it fitted.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool literal(std::string_view piece) {
    // substr clips at the end of the text, so a piece longer than the rest compares unequal. The
    // position moves on success only, which lets list() try "]" first and then go on to an element
    // from the same place.
    if (text_.substr(at_, piece.size()) != piece) return false;
    at_ += piece.size();
    return true;
  }
  bool at_end() const { return at_ == text_.size(); }
  std::size_t at() const { return at_; }
  std::string_view since(std::size_t start) const { return text_.substr(start, at_ - start); }

  // A JSON string without control characters; escapes are left to the JSON reader.
  bool string() {
    if (!literal("\"")) return false;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      // Without the cast, bytes of UTF-8 text above 0x7F would be negative where char is signed
      // and would count as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      // Steps over the escaped character, so an escaped quote does not end the string. A backslash
      // at the very end leaves at_ one past the text, where substr would throw, so nothing may be
      // read after this failure.
      if (c == '\\' && at_++ >= text_.size()) return false;
    }
    return false;
  }

  bool bare() {
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    // Needs at least one digit, and allows a leading 0 only when it stands alone: "0" and "10"
    // pass, "07" fails. The number of digits is not limited here.
    return at_ > start && (text_[start] != '0' || at_ == start + 1);
  }

  bool digits_in_quotes() {
    std::size_t start = at_;
    // string() has moved past both quotes, so the inside starts at start + 1 and is at_ - start -
    // 2 long. For "35" read from position 0, at_ is 4 and the length 2. The length makes sense
    // only after string() succeeded, so the order of the two tests matters.
    return string() && digits_only(text_.substr(start + 1, at_ - start - 2));
  }

  template <typename Element>
  bool list(Element element) {
    if (!literal("[")) return false;
    if (literal("]")) return true;
    // Each comma must be followed by another element, so [1,] fails.
    do {
      if (!element()) return false;
    } while (literal(","));
    return literal("]");
  }

  bool code_counts() {
    if (!literal("{")) return false;
    if (literal("}")) return true;
    std::optional<int64_t> previous;
    do {
      std::size_t start = at_;
      if (!digits_in_quotes()) return false;
      auto code = whole_number(text_.substr(start + 1, at_ - start - 2));
      // The order is strict, so a repeated code is refused along with a smaller one. Codes are
      // compared as numbers: 5 comes before 35, although as text "35" would sort first.
      if (!code || (previous && *code <= *previous)) return false;
      previous = code;
      if (!literal(":") || !bare()) return false;
    } while (literal(","));
    return literal("}");
  }

  // {"<id>":{"str":VALUE}} with one building.
  template <typename Value>
  bool one_building(Value value) {
    // The && chain keeps the reads in body order and stops at the first mismatch. Both closing
    // braces must follow the value directly, so a second building or a member beside "str" fails.
    return literal("{") && digits_in_quotes() && literal(":{\"str\":") && value() && literal("}}");
  }

  // Splits at the first comma and wants digits alone on both sides: "3,4" passes, while "3,4,5",
  // "-1,4" and "3," fail. Unlike bare(), this accepts leading zeros.
  bool position() {
    std::size_t start = at_;
    if (!string()) return false;
    std::string_view inside = text_.substr(start + 1, at_ - start - 2);
    auto comma = inside.find(',');
    return comma != std::string_view::npos && digits_only(inside.substr(0, comma)) &&
           digits_only(inside.substr(comma + 1));
  }

  // The switch has no default, so a compiler can warn when a new Piece has no reader. The return
  // after it covers values outside the enum.
  bool piece(Piece piece) {
    switch (piece) {
      case P::String: return string();
      case P::Bare: return bare();
      case P::BareArray: return list([this] { return bare(); });
      case P::StringArray: return list([this] { return string(); });
      case P::CodeCounts: return code_counts();
      case P::HarvestPoints: return one_building([this] { return bare(); });
      case P::Placement: return one_building([this] { return position(); });
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<RawMembers> match_shape(const BodyShape& shape, std::string_view text) {
  Scanner scan(text);
  RawMembers members;
  if (!scan.literal("{")) return std::nullopt;
  for (std::size_t i = 0; i < shape.members.size(); ++i) {
    const MemberShape& member = shape.members[i];
    // The name is compared as plain text between its quotes, so an escaped spelling of the same
    // name does not fit.
    if ((i > 0 && !scan.literal(",")) || !scan.literal("\"") || !scan.literal(member.name) || !scan.literal("\":"))
      return std::nullopt;
    std::size_t start = scan.at();
    if (!scan.piece(member.piece)) return std::nullopt;
    std::string_view value = scan.since(start);
    // The comparison uses the raw slice, so a fixed string must include its quotes in the table,
    // as "\"qq\"" does for vipgift.
    if (!member.fixed.empty() && value != member.fixed) return std::nullopt;
    // Both views outlive the Scanner: the name belongs to the static shape table and the value to
    // the body text.
    members.emplace_back(member.name, value);
  }
  // Refuses anything after the closing brace, even a line break.
  if (!scan.literal("}") || !scan.at_end()) return std::nullopt;
  return members;
}

}  // namespace

// Shapes that share a request name begin with different members, so at most one can fit and their
// order in the table does not change the result. MyDataList, for example, starts with openid in
// one shape and with fbtok in the other.
RawMembers match_body(std::string_view request, std::string_view text) {
  bool known = false;
  for (const auto& shape : body_shapes()) {
    if (shape.request != request) continue;
    known = true;
    if (auto members = match_shape(shape, text)) return *members;
  }
  throw Refusal{res::bad_request, known ? "request body is not the game's" : "no such request"};
}

}  // namespace sim
