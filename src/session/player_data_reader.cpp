// MyDataList replies run to megabytes for players with thousands of trains. They are read in one
// pass with an event parser, straight into the records: no document tree, no look-ups by name,
// and only the fields the program uses are kept.

#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "core/json_fields.h"
#include "core/json_text.h"
#include "core/piece_search.h"
#include "core/text.h"
#include "player_data.h"

namespace railmate {

namespace {

using boost::json::error_code;
using JsonView = boost::json::string_view;

// Found by its 'y', rare in a reply of ids, numbers and hexadecimal tokens.
constexpr std::string_view kYearVipMarker = "\"is_vip\":true,\"is_year_vip\":true,";

std::string_view view(JsonView text) { return std::string_view(text.data(), text.size()); }

// Ids and times come as plain decimal digits: read them without the general rules of
// text_to_int and text_to_number, which give the same for such texts.
constexpr std::size_t kPlainDigits = 15;  // exact in a double; longer texts take the general way

// Takes an optional minus and 1 to 15 digits: "-12" gives -12. For "", "-", "+5" or "1.0" it
// returns false with value untouched, and the caller falls back to the general conversion.
bool plain_integer(std::string_view text, int64_t& value) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kPlainDigits) return false;
  int64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  value = negative ? -number : number;
  return true;
}

// What truncate_to_int32 gives for a whole number, without the way through a double.
int32_t clamp_to_int32(int64_t number) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t read_int(std::string_view text) {
  int64_t value = 0;
  return plain_integer(text, value) ? clamp_to_int32(value) : text_to_int(text);
}

double read_number(std::string_view text) {
  int64_t value = 0;
  return plain_integer(text, value) ? static_cast<double>(value) : text_to_number(text);
}

bool needs_escape(std::string_view text) {
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
  // negative and count as control characters.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

template <typename Integer>
void append_integer(std::string& out, Integer number) {
  // Enough for any 64-bit value: the longest have 20 characters, sign included, so to_chars cannot
  // run out of room and its error code is not looked at.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  out.append(buffer, end);
}

// A scalar as the parser gives it.
struct Scalar {
  enum class Kind { String, Int, Uint, Double, Bool, Null } kind;
  std::string_view string = {};  // the content of a string
  bool as_written = false;       // the string stands unescaped in the reply, so it needs no escapes
  int64_t int_value = 0;
  uint64_t uint_value = 0;
  double double_value = 0;
  bool bool_value = false;

  // Its JSON text with one pair of quotes removed: a string's content as it is escaped in JSON.
  void append_unquoted(std::string& out) const {
    switch (kind) {
      case Kind::String:
        if (!as_written && needs_escape(string)) {
          append_json_string_content(out, string);
        } else {
          out += string;
        }
        break;
      case Kind::Int: append_integer(out, int_value); break;
      case Kind::Uint: append_integer(out, uint_value); break;
      case Kind::Double: append_json_text(out, boost::json::value(double_value)); break;
      case Kind::Bool: out += bool_value ? "true" : "false"; break;
      case Kind::Null: out += "null"; break;
    }
  }
  void append_json(std::string& out) const {
    if (kind == Kind::String) {
      append_json_string(out, string);
    } else {
      append_unquoted(out);
    }
  }
  std::string unquoted() const {
    std::string out;
    append_unquoted(out);
    return out;
  }
  // Replaces `out` with the unquoted text, reusing its buffer.
  void assign_unquoted(std::string& out) const {
    out.clear();
    append_unquoted(out);
  }
  // A string's content, any other scalar as its JSON text, null as the empty text.
  std::string text() const {
    if (kind == Kind::String) return std::string(string);
    if (kind == Kind::Null) return {};
    return unquoted();
  }
  // The unquoted text read as an integer or a number, without building the text where the
  // value already is one.
  int32_t as_int() const {
    if (kind == Kind::Int) return clamp_to_int32(int_value);
    if (kind == Kind::String) return read_int(string);
    return text_to_int(unquoted());
  }
  double as_number() const {
    if (kind == Kind::Int) return static_cast<double>(int_value);
    if (kind == Kind::String) return read_number(string);
    return text_to_number(unquoted());
  }
  // as_number truncated; a string of plain digits is taken as it is.
  int32_t as_number_int32() const {
    int64_t value = 0;
    if (kind == Kind::String && plain_integer(string, value)) return clamp_to_int32(value);
    if (kind == Kind::Int) return clamp_to_int32(int_value);
    return truncate_to_int32(as_number());
  }
  int64_t as_number_int64() const {
    int64_t value = 0;
    if (kind == Kind::String && plain_integer(string, value)) return value;
    return truncate_to_int64(as_number());
  }
  // A string's content read as an integer; a number truncated; anything else 0.
  int32_t as_json_int() const {
    switch (kind) {
      case Kind::String: return read_int(string);
      case Kind::Int: return clamp_to_int32(int_value);
      case Kind::Uint: return truncate_to_int32(static_cast<double>(uint_value));
      case Kind::Double: return truncate_to_int32(double_value);
      default: return 0;
    }
  }
};

// Where in the reply a value stands.
enum class Node {
  Skip,  // of no interest, nor anything inside it
  Root,
  Cr,
  Mr,
  Platform,
  Buildings,
  Building,
  LocalTrains,
  LocalTrain,
  Fbuids,
  RouteTrains,
  RouteTrain,
  Requests,
  Request,
  Midautumn,  // kept as JSON text, containers included
};

struct Frame {
  Node node;
  bool object = false;
  bool first = true;  // Midautumn: nothing written inside it yet
  int depth = 0;      // Midautumn: 1 for the member's own value
};

// "x,y" with exactly two parts; otherwise both stay 0.
void read_position(std::string_view text, Building& building) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return;
  building.pos_x = read_int(text.substr(0, comma));
  building.pos_y = read_int(text.substr(comma + 1));
}

// A guess at the number of records in the array that begins in `rest`, of which `seen` has
// arrived: the objects before the first ']', exact for an array of flat objects that has arrived
// whole; otherwise those seen, scaled to the whole rest and a little over, as a guess a little
// short would cost a copy of them all. It only sizes a reservation, to at most one record per
// 64 bytes, so a reply that misleads it costs no more memory than the growth would.
std::size_t likely_records(std::string_view seen, std::size_t rest) {
  const std::size_t limit = rest / 64;
  const std::size_t close = seen.find(']');
  const std::string_view array = seen.substr(0, close);
  std::size_t objects = 0;
  // memchr from brace to brace: a plain count goes byte by byte.
  for (std::size_t at = array.find('{'); at != std::string_view::npos && objects < limit; at = array.find('{', at + 1))
    ++objects;
  if (close == std::string_view::npos && rest > array.size() && !array.empty()) {
    const std::size_t scaled = static_cast<std::size_t>(static_cast<double>(objects) * rest / array.size());
    objects = scaled + scaled / 16 + 1;
  }
  return std::min(objects, limit);
}

class PlayerDataHandler {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  explicit PlayerDataHandler(ParsedPlayerData& out) : out_(out) {}

  // The piece about to be parsed, `before` bytes into a reply of `expected` bytes (0: unknown):
  // keys that lie in it are used where they stand.
  void begin_piece(std::string_view piece, std::size_t before, std::size_t expected) {
    piece_ = piece;
    before_ = before;
    expected_ = expected;
  }
  // The piece is gone once parsed: a key whose value is still to come is kept.
  void end_piece() {
    if (!in_piece(current_key_)) return;
    held_key_.assign(current_key_);
    current_key_ = held_key_;
    key_from_earlier_piece_ = true;
  }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code&) { return begin_container(true); }
  bool on_object_end(std::size_t, error_code&) { return end_container(true); }
  bool on_array_begin(error_code&) { return begin_container(false); }
  bool on_array_end(std::size_t, error_code&) { return end_container(false); }

  bool on_key_part(JsonView part, std::size_t, error_code&) {
    key_.append(part.data(), part.size());
    return true;
  }
  bool on_key(JsonView part, std::size_t, error_code&) {
    key_from_earlier_piece_ = false;
    if (key_.empty() && in_piece(part)) {
      current_key_ = view(part);
    } else {
      // Assembled from parts or unescaped into the parser's own buffer: keep a copy.
      key_.append(part.data(), part.size());
      held_key_.swap(key_);
      key_.clear();
      current_key_ = held_key_;
    }
    if (!stack_.empty() && stack_.back().node == Node::Midautumn) {
      Frame& frame = stack_.back();
      if (!frame.first) out_.data.midautumn += ", ";
      frame.first = false;
      append_json_string(out_.data.midautumn, current_key_);
      out_.data.midautumn += ": ";
    }
    return true;
  }
  bool on_string_part(JsonView part, std::size_t, error_code&) {
    string_.append(part.data(), part.size());
    return true;
  }
  bool on_string(JsonView part, std::size_t, error_code&) {
    std::string_view content = view(part);
    // Escaped strings come unescaped in the parser's own buffer; plain ones where they stand.
    const bool as_written = string_.empty() && in_piece(part);
    if (!string_.empty()) {
      string_.append(part.data(), part.size());
      content = string_;
    }
    value(Scalar{Scalar::Kind::String, content, as_written});
    string_.clear();
    return true;
  }
  bool on_number_part(JsonView, error_code&) { return true; }
  bool on_int64(int64_t number, JsonView, error_code&) {
    Scalar scalar{Scalar::Kind::Int};
    scalar.int_value = number;
    value(scalar);
    return true;
  }
  bool on_uint64(uint64_t number, JsonView, error_code&) {
    Scalar scalar{Scalar::Kind::Uint};
    scalar.uint_value = number;
    value(scalar);
    return true;
  }
  bool on_double(double number, JsonView, error_code&) {
    Scalar scalar{Scalar::Kind::Double};
    scalar.double_value = number;
    value(scalar);
    return true;
  }
  bool on_bool(bool flag, error_code&) {
    Scalar scalar{Scalar::Kind::Bool};
    scalar.bool_value = flag;
    value(scalar);
    return true;
  }
  bool on_null(error_code&) {
    value(Scalar{Scalar::Kind::Null});
    return true;
  }
  bool on_comment_part(JsonView, error_code&) { return true; }
  bool on_comment(JsonView, error_code&) { return true; }

 private:
  bool in_piece(std::string_view part) const {
    return part.data() >= piece_.data() && part.data() + part.size() <= piece_.data() + piece_.size();
  }
  bool in_piece(JsonView part) const { return in_piece(view(part)); }
  Node parent() const { return stack_.empty() ? Node::Skip : stack_.back().node; }
  bool key_is(std::string_view name) const { return current_key_ == name; }
  // The piece after the current key: all of it when the key came in an earlier piece, empty
  // when the key lies in none (it was unescaped).
  std::string_view rest_after_key() const {
    if (key_from_earlier_piece_) return piece_;
    if (!in_piece(current_key_)) return {};
    return piece_.substr(static_cast<std::size_t>(current_key_.data() + current_key_.size() - piece_.data()));
  }
  // The number of bytes the reply has after `rest` begins, as far as it is known.
  std::size_t reply_bytes_from(std::string_view rest) const {
    if (rest.empty()) return 0;
    const std::size_t start = before_ + static_cast<std::size_t>(rest.data() - piece_.data());
    return expected_ > start + rest.size() ? expected_ - start : rest.size();
  }

  // Inside midautumn every value is written out; before it, a value in an array needs its comma.
  void begin_midautumn_value() {
    Frame& frame = stack_.back();
    if (!frame.object) {
      if (!frame.first) out_.data.midautumn += ", ";
      frame.first = false;
    }
  }

  bool begin_container(bool object) {
    if (stack_.empty()) {
      // Only a top-level object is read; with a top-level array the reply still parses but leaves
      // the records empty.
      stack_.push_back({object ? Node::Root : Node::Skip, object});
      return true;
    }
    // Must run before the push, as it looks at the parent's node and current_key_ and appends the
    // new record.
    const Node node = child_node(object);
    Frame frame{node, object};
    if (node == Node::Midautumn) {
      // outer refers into stack_ and is used up before push_back, which may move the frames.
      const Frame& outer = stack_.back();
      if (outer.node == Node::Midautumn) {
        begin_midautumn_value();
        frame.depth = outer.depth + 1;
      } else {
        // The outermost container of the member: a repeated midautumn replaces the earlier text.
        out_.data.midautumn.clear();
        out_.data.topicID = 0;
        frame.depth = 1;
      }
      out_.data.midautumn += object ? "{ " : "[ ";
    }
    stack_.push_back(frame);
    return true;
  }

  bool end_container(bool object) {
    const Frame frame = stack_.back();
    stack_.pop_back();
    // The opening text already ends in a space, so an empty container closes without another one:
    // { } for an object, [ ] for an array.
    if (frame.node == Node::Midautumn)
      out_.data.midautumn += frame.first ? (object ? "}" : "]") : (object ? " }" : " ]");
    return true;
  }

  // What a container that begins here is; records that start with it are appended.
  Node child_node(bool object) {
    PlayerData& data = out_.data;
    switch (parent()) {
      case Node::Root:
        if (key_is("cr")) return object ? Node::Cr : Node::Skip;
        if (key_is("midautumn")) return Node::Midautumn;
        if (key_is("its")) return list_node(object, data.buildings, Node::Buildings);
        if (key_is("ltrs")) return list_node(object, data.local_trains, Node::LocalTrains);
        if (key_is("reqs")) return list_node(object, data.route_requests, Node::Requests);
        if (key_is("trs")) {
          out_.trs_null = false;
          const Node node = list_node(object, data.route_trains, Node::RouteTrains);
          // Thousands of trains: one allocation instead of a dozen growths, each a copy into fresh pages.
          if (node == Node::RouteTrains) {
            const std::string_view rest = rest_after_key();
            data.route_trains.reserve(likely_records(rest, reply_bytes_from(rest)));
          }
          return node;
        }
        return Node::Skip;
      case Node::Cr:
        if (key_is("mr")) return object ? Node::Mr : Node::Skip;
        return Node::Skip;
      case Node::Mr:
        if (key_is("pl")) {
          clear_platform();
          return object ? Node::Skip : Node::Platform;
        }
        return Node::Skip;
      case Node::Platform:
        platform_entry("");  // an entry that is no text reads as code 0
        return Node::Skip;
      case Node::Buildings: data.buildings.emplace_back(); return object ? Node::Building : Node::Skip;
      case Node::LocalTrains: data.local_trains.emplace_back(); return object ? Node::LocalTrain : Node::Skip;
      case Node::LocalTrain:
        if (key_is("fbuids")) {
          data.local_trains.back().fbuids.clear();
          return object ? Node::Skip : Node::Fbuids;
        }
        return Node::Skip;
      case Node::Fbuids: data.local_trains.back().fbuids.push_back(0); return Node::Skip;
      case Node::RouteTrains: data.route_trains.emplace_back(); return object ? Node::RouteTrain : Node::Skip;
      case Node::Requests: data.route_requests.emplace_back(); return object ? Node::Request : Node::Skip;
      case Node::Midautumn: return Node::Midautumn;
      default: return Node::Skip;
    }
  }

  // A list member starts anew (the last of repeated members wins); only an array fills it.
  template <typename Record>
  static Node list_node(bool object, std::vector<Record>& list, Node node) {
    list.clear();
    return object ? Node::Skip : node;
  }

  void platform_entry(std::string_view text) {
    // "123|1" gives code 123 and mark "1"; without a bar, substr takes the whole text and the mark
    // is "0". Code and mark are pushed together, so equal indexes belong to the same passenger.
    const std::size_t bar = text.find('|');
    const int32_t code = truncate_to_int32(text_to_number(text.substr(0, bar)));
    out_.data.platform_codes.push_back(code);
    out_.data.platform_marks.emplace_back(bar == std::string_view::npos ? std::string_view("0") : text.substr(bar + 1));
    if (code == 0) out_.blocked = true;
  }

  void value(const Scalar& scalar) {
    PlayerData& data = out_.data;
    // The top frame decides the target. back() is valid in the record cases because child_node
    // appended the record before its frame was pushed, and no other element can be appended to
    // that list until the frame is popped.
    switch (parent()) {
      case Node::Root: root_value(scalar); break;
      case Node::Cr:
        if (key_is("cash"))
          out_.money = scalar.unquoted();
        else if (key_is("exp"))
          out_.experience = scalar.unquoted();
        else if (key_is("tok"))
          data.tok = scalar.unquoted();
        break;
      case Node::Mr:
        if (key_is("sl"))
          data.sl = scalar.unquoted();
        else if (key_is("pl"))
          clear_platform();
        break;
      case Node::Platform:
        // The temporary text of a non-string lives until the call returns, so the view into it
        // holds.
        platform_entry(scalar.kind == Scalar::Kind::String ? scalar.string : std::string_view(scalar.unquoted()));
        break;
      case Node::Buildings: data.buildings.emplace_back(); break;
      case Node::Building: building_field(scalar, data.buildings.back()); break;
      case Node::LocalTrains: data.local_trains.emplace_back(); break;
      case Node::LocalTrain: local_train_field(scalar, data.local_trains.back()); break;
      case Node::Fbuids: data.local_trains.back().fbuids.push_back(scalar.as_int()); break;
      case Node::RouteTrains: data.route_trains.emplace_back(); break;
      case Node::RouteTrain: route_train_field(scalar, data.route_trains.back()); break;
      case Node::Requests: data.route_requests.emplace_back(); break;
      case Node::Request:
        if (key_is("id"))
          data.route_requests.back().id = scalar.unquoted();
        else if (key_is("efbuid"))
          data.route_requests.back().efbuid = scalar.unquoted();
        else if (key_is("oid"))
          data.route_requests.back().oid = scalar.unquoted();
        break;
      case Node::Midautumn: midautumn_value(scalar); break;
      default: break;
    }
  }

  void root_value(const Scalar& scalar) {
    PlayerData& data = out_.data;
    if (key_is("sync")) {
      data.sync = scalar.as_json_int();
    } else if (key_is("sec")) {
      data.sec = truncate_to_int32(scalar.as_number());
    } else if (key_is("las")) {
      data.las = truncate_to_int32(scalar.as_number());
    } else if (key_is("midautumn")) {
      data.midautumn.clear();
      data.topicID = 0;
      scalar.append_json(data.midautumn);
    } else if (key_is("trs")) {
      // Only null sets the flag; another scalar, such as 0, just leaves the list empty.
      out_.trs_null = scalar.kind == Scalar::Kind::Null;
      data.route_trains.clear();
    } else if (key_is("its")) {
      data.buildings.clear();
    } else if (key_is("ltrs")) {
      data.local_trains.clear();
    } else if (key_is("reqs")) {
      data.route_requests.clear();
    }
  }

  void clear_platform() {
    out_.data.platform_codes.clear();
    out_.data.platform_marks.clear();
  }

  // Records carry a dozen members each, thousands of times over: keys are told apart by their
  // length first.
  void building_field(const Scalar& scalar, Building& building) {
    switch (current_key_.size()) {
      case 2:
        if (key_is("id"))
          building.id = scalar.as_int();
        else if (key_is("hc"))
          building.hc = scalar.as_number_int32();
        else if (key_is("ht"))
          building.ht = scalar.as_int();
        else if (key_is("pt"))
          building.pt = scalar.as_int();
        else if (key_is("iu"))
          building.iu = scalar.as_int();
        break;
      case 3:
        if (key_is("pid"))
          building.pid = scalar.as_int();
        else if (key_is("pos"))
          read_position(scalar.unquoted(), building);
        break;
      default: break;
    }
  }

  void local_train_field(const Scalar& scalar, LocalTrain& train) {
    if (key_is("id"))
      train.id = scalar.as_int();
    else if (key_is("nas"))
      train.nas = scalar.text();
    else if (key_is("ctid"))
      train.ctid = scalar.as_int();
    else if (key_is("arr_here"))
      scalar.assign_unquoted(train.arr_here);
    else if (key_is("arr_or"))
      scalar.assign_unquoted(train.arr_or);
    else if (key_is("fbuids"))
      train.fbuids.clear();
  }

  void route_train_field(const Scalar& scalar, RouteTrain& train) {
    switch (current_key_.size()) {
      case 2:
        if (key_is("id")) train.id = scalar.as_int();
        break;
      case 3:
        if (key_is("oid"))
          train.oid = scalar.as_int();
        else if (key_is("nas"))
          scalar.assign_unquoted(train.nas);
        else if (key_is("ldo"))
          train.ldo = scalar.as_number_int64();
        break;
      case 4:
        if (key_is("sidx"))
          train.sidx = scalar.as_int();
        else if (key_is("ctid"))
          train.ctid = scalar.as_int();
        break;
      case 6:
        if (key_is("arr_or")) scalar.assign_unquoted(train.arr_or);
        break;
      case 8:
        if (key_is("arr_here")) scalar.assign_unquoted(train.arr_here);
        break;
      default: break;
    }
  }

  void midautumn_value(const Scalar& scalar) {
    begin_midautumn_value();
    scalar.append_json(out_.data.midautumn);
    // Only a direct member of midautumn itself sets topicID. The object check is needed because
    // current_key_ keeps the last key seen: in [{"topicID":3},7] the 7 stands at depth 1 while the
    // key still reads topicID.
    if (stack_.back().depth == 1 && stack_.back().object && key_is("topicID")) {
      out_.data.topicID = truncate_to_int32(scalar.as_number());
    }
  }

  ParsedPlayerData& out_;
  std::vector<Frame> stack_;
  std::string_view piece_;
  std::size_t before_ = 0;
  std::size_t expected_ = 0;
  bool key_from_earlier_piece_ = false;  // the current key was held when its piece was done
  std::string key_;               // a key being assembled from parts
  std::string held_key_;          // the last key that does not lie in the reply as it is
  // Points into reply_ or held_key_. Inner keys overwrite it, which does no harm because the next
  // member of the outer object brings its own key first.
  std::string_view current_key_;  // the key of the value that comes next
  std::string string_;            // a string being assembled from parts
};

}  // namespace

class PlayerDataStream::Reader {
 public:
  Reader() : parser_(boost::json::parse_options{}, out_), year_vip_(kYearVipMarker, kYearVipMarker.find('y')) {}

  void expect(std::size_t bytes) { expected_ = bytes; }

  // Boost.JSON reads a number of more than 16 digits a hair differently (the last bit of its
  // value) when fewer than about 33 bytes follow its start in the text it is given, or when the
  // text splits it, than in the middle of the text. Read whole, the reply gives each number the
  // middle way (but near its end): so a piece is given to the parser only up to where no number
  // is cut or stands too near the cut, and what follows waits for the next piece.
  void feed(std::string_view piece) {
    year_vip_.feed(piece);
    if (failed_) return;
    if (!held_.empty()) {
      // The held bytes and the next one's head, up to a place where the piece may be cut.
      for (std::size_t head = std::min(piece.size(), kNearEnd);; head = std::min(piece.size(), head * 2)) {
        joined_.assign(held_).append(piece.substr(0, head));
        const std::size_t end = safe_end(joined_);
        if (end == joined_.size() || head == piece.size()) {
          write(std::string_view(joined_).substr(0, end), true);
          held_.assign(std::string_view(joined_).substr(end));
          if (head == piece.size()) return;
          piece.remove_prefix(head);
          break;
        }
      }
    }
    const std::size_t end = safe_end(piece);
    write(piece.substr(0, end), true);
    held_.assign(piece.substr(end));
  }

  ParsedPlayerData finish() {
    write(held_, false);
    ParsedPlayerData out;
    if (!failed_ && parser_.done()) {
      out = std::move(out_);
      out.parsed = true;
      if (!out.money) out.money.emplace();
      if (!out.experience) out.experience.emplace();
      if (out.data.las == 0) out.data.las = out.data.sync;
      // Kept for the session: a large player's tens of thousands of trains without the growth's
      // spare; the few places a guess left over are not worth a copy of them all.
      std::vector<RouteTrain>& trains = out.data.route_trains;
      if (trains.capacity() - trains.size() > trains.size() / 8) trains.shrink_to_fit();
    }
    out.year_vip = year_vip_.found();
    return out;
  }

 private:
  static constexpr std::string_view kNumberBytes = "0123456789+-.eE";
  static constexpr std::size_t kNearEnd = 48;      // more than the bytes the parser's quick way wants
  static constexpr std::size_t kLongNumber = 17;  // bytes of a number that may be read either way

  // How much of `text` the parser may be given now: all but a run of number bytes at its end, and
  // but a long run that begins near its end.
  static std::size_t safe_end(std::string_view text) {
    std::size_t end = text.size();
    for (;;) {
      const std::size_t last = text.find_last_not_of(kNumberBytes, end == 0 ? 0 : end - 1);
      if (last == std::string_view::npos || end == 0) return 0;
      end = last + 1;
      const std::size_t near = end > kNearEnd ? end - kNearEnd : 0;
      // A long run within the last bytes before `end` moves the end before it.
      std::size_t run_end = end;
      bool moved = false;
      while (run_end > near) {
        const std::size_t run_start_before = text.find_last_not_of(kNumberBytes, run_end - 1);
        const std::size_t run_start = run_start_before == std::string_view::npos ? 0 : run_start_before + 1;
        if (run_end - run_start >= kLongNumber && run_start + kNearEnd > end) {
          end = run_start;
          moved = true;
          break;
        }
        if (run_start_before == std::string_view::npos) break;
        run_end = run_start_before;  // past the byte that is no number byte
      }
      if (!moved) return end;
    }
  }

  void write(std::string_view text, bool more) {
    if (failed_) return;
    parser_.handler().begin_piece(text, fed_, expected_);
    error_code error;
    const std::size_t read = parser_.write_some(more, text.data(), text.size(), error);
    parser_.handler().end_piece();
    fed_ += text.size();
    // Text after the document, or no JSON: nothing later mends it.
    failed_ = error || read != text.size();
  }

  ParsedPlayerData out_;
  boost::json::basic_parser<PlayerDataHandler> parser_;
  PieceSearch year_vip_;
  std::string held_;    // the end of the last piece, not yet given to the parser
  std::string joined_;  // the held bytes and the head of the next piece
  std::size_t expected_ = 0;
  std::size_t fed_ = 0;
  bool failed_ = false;
};

PlayerDataStream::PlayerDataStream() : reader_(std::make_unique<Reader>()) {}
PlayerDataStream::~PlayerDataStream() = default;
void PlayerDataStream::expect(std::size_t bytes) { reader_->expect(bytes); }
void PlayerDataStream::feed(std::string_view piece) { reader_->feed(piece); }
ParsedPlayerData PlayerDataStream::finish() { return reader_->finish(); }

ParsedPlayerData parse_player_data(std::string_view reply) {
  PlayerDataStream stream;
  stream.feed(reply);
  return stream.finish();
}

std::vector<RouteTrain> parse_route_trains(std::string_view reply) {
  return std::move(parse_player_data(reply).data.route_trains);
}

}  // namespace railmate
