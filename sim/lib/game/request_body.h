#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json.hpp>

namespace sim {

// A refused request: the reply carries this non-zero res and message.
struct Refusal {
  int res;
  std::string message;
};

namespace res {
constexpr int bad_request = 1;
constexpr int bad_signal = 2;
constexpr int refused = 3;
constexpr int no_money = 4;
constexpr int not_found = 5;
constexpr int already_done = 6;
constexpr int no_power = 7;
constexpr int wrong_referer = 8;   // not the game's loader as Referer
constexpr int wrong_platform = 9;  // a platform one load or one card cannot make
constexpr int unknown_time = 10;   // las or lts the game never handed out
}  // namespace res

// The JSON object a game request posts. The getters throw a Refusal (bad request) when a
// member is missing or of the wrong type, so each request states what it needs.
class RequestBody {
 public:
  // Throws a Refusal when the text is not a JSON object. `raw` keeps the members' value texts
  // as sent, for what must be judged by its bytes.
  static RequestBody parse(std::string_view text, std::vector<std::pair<std::string, std::string>> raw = {});

  bool has(std::string_view name) const { return object_.contains(name); }
  std::string string(std::string_view name) const;
  int64_t integer(std::string_view name) const;
  const boost::json::array& array(std::string_view name) const;
  const boost::json::object& object(std::string_view name) const;
  // The value text as sent; throws a Refusal (bad request) when the member was not sent.
  const std::string& raw(std::string_view name) const;

 private:
  RequestBody(boost::json::object object, std::vector<std::pair<std::string, std::string>> raw)
      : object_(std::move(object)), raw_(std::move(raw)) {}
  const boost::json::value& member(std::string_view name) const;
  boost::json::object object_;
  std::vector<std::pair<std::string, std::string>> raw_;
};

// An array element or member value as an integer; throws a Refusal (bad request) otherwise.
int64_t integer_of(const boost::json::value& value, std::string_view what);

}  // namespace sim
