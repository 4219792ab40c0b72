/*
 * Parses the "code|mark" text of a platform entry strictly: a bad shape is a bad_request, while
 * bad numbers, unknown codes and marks other than 0 or 1 are refused.
 */
#include "game/passenger_entry.h"

#include <charconv>

#include "game/catalog.h"
#include "game/request_body.h"

namespace sim {

std::optional<int64_t> whole_number(std::string_view text) {
  int64_t number = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops quietly at the first non-digit, so the end must be compared too: "12a" fails,
  // as do "+5" and overflow, but "-5" passes.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

Passenger platform_entry(const boost::json::value& value) {
  if (!value.is_string()) throw Refusal{res::bad_request, "platform entries are strings"};
  std::string_view entry = value.get_string();
  // The client always writes the mark, though the game's own lists may leave it out.
  auto bar = entry.find('|');
  if (bar == std::string_view::npos) throw Refusal{res::bad_request, "platform entry without a mark"};
  auto code = whole_number(entry.substr(0, bar));
  // A second bar lands in this part and fails as a number.
  auto mark = whole_number(entry.substr(bar + 1));
  if (!code || !mark || !find_cargo(static_cast<int>(*code)) || (*mark != 0 && *mark != 1))
    throw Refusal{res::refused, "wrong passenger " + std::string(entry)};
  return {static_cast<int>(*code), static_cast<int>(*mark)};
}

}  // namespace sim
