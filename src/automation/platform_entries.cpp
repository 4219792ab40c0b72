/*
 * Pairs the player's platform codes with their marks as texts, joins those into a JSON array, and
 * works out the platform's capacity and whether a code is wanted, keeping no state between calls.
 */
#include "platform_entries.h"

#include <algorithm>

#include "core/json_text.h"
#include "core/text.h"

namespace railmate {

namespace {

constexpr int64_t kPassengersPerStationLevel = 8;

}  // namespace

int64_t platform_capacity(const PlayerData& player) { return kPassengersPerStationLevel * text_to_int(player.sl); }

std::string platform_entry(int32_t code, std::string_view mark) {
  std::string entry = std::to_string(code);
  entry += '|';
  entry += mark;
  return entry;
}

std::vector<std::string> platform_entries(const PlayerData& player) {
  std::vector<std::string> entries;
  // The shorter list sets the count: 3 codes with 2 marks give 2 entries, so neither index runs
  // past its end.
  const std::size_t count = std::min(player.platform_codes.size(), player.platform_marks.size());
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(platform_entry(player.platform_codes[i], player.platform_marks[i]));
  }
  return entries;
}

std::string platform_array_text(const std::vector<std::string>& entries) {
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ',';
    append_json_string(text, entries[i]);
  }
  return text + "]";
}

bool code_wanted(std::string_view wanted_codes, int32_t code) {
  // The commas on both sides force whole codes: 35 isn't found in ",135,8,".
  return wanted_codes.find("," + std::to_string(code) + ",") != std::string_view::npos;
}

}  // namespace railmate
