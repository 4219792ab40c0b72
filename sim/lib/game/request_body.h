#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
}  // namespace res

// The JSON object a game request posts. The getters throw a Refusal (bad request) when a
// member is missing or of the wrong type, so each request states what it needs.
class RequestBody {
 public:
  // Throws a Refusal when the text is not a JSON object.
  static RequestBody parse(std::string_view text);

  bool has(std::string_view name) const { return object_.contains(name); }
  std::string string(std::string_view name) const;
  int64_t integer(std::string_view name) const;
  const boost::json::array& array(std::string_view name) const;
  const boost::json::object& object(std::string_view name) const;

 private:
  explicit RequestBody(boost::json::object object) : object_(std::move(object)) {}
  const boost::json::value& member(std::string_view name) const;
  boost::json::object object_;
};

// An array element or member value as an integer; throws a Refusal (bad request) otherwise.
int64_t integer_of(const boost::json::value& value, std::string_view what);

}  // namespace sim
