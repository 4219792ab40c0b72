#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json.hpp>

namespace sim {

// Writes game JSON text straight to a string, for replies too large to build as a tree first.
// Commas are placed by the writer; members are written as key() followed by one value.
class GameJsonWriter {
 public:
  explicit GameJsonWriter(std::size_t reserve = 4096) { out_.reserve(reserve); }

  GameJsonWriter& begin_object() { return open('{'); }
  GameJsonWriter& end_object() { return close('}'); }
  GameJsonWriter& begin_array() { return open('['); }
  GameJsonWriter& end_array() { return close(']'); }
  GameJsonWriter& key(std::string_view name);
  GameJsonWriter& string(std::string_view text);
  GameJsonWriter& number(int64_t value);
  GameJsonWriter& null();
  // A value built as a tree, written in place.
  GameJsonWriter& value(const boost::json::value& value);

  std::string take() { return std::move(out_); }

 private:
  GameJsonWriter& open(char bracket);
  GameJsonWriter& close(char bracket);
  void separate();
  std::string out_;
  bool first_ = true;  // no value written yet at the current level
};

}  // namespace sim
