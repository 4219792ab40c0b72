/*
 * Builds JSON text by appending, with a single flag to decide on commas. Each value and key calls
 * separate() first; opening a bracket or writing a key sets the flag so that what follows gets no
 * comma.
 */
#include "game/game_json_writer.h"

#include <charconv>

#include "game/game_json.h"

namespace sim {

void GameJsonWriter::separate() {
  if (!first_) out_ += ',';
  first_ = false;
}

GameJsonWriter& GameJsonWriter::open(char bracket) {
  separate();
  out_ += bracket;
  first_ = true;
  return *this;
}

GameJsonWriter& GameJsonWriter::close(char bracket) {
  out_ += bracket;
  // No stack of levels is needed: once a container closes, the enclosing level has at least one
  // value, so its next one takes a comma.
  first_ = false;
  return *this;
}

GameJsonWriter& GameJsonWriter::key(std::string_view name) {
  separate();
  append_game_string(out_, name);
  out_ += ':';
  first_ = true;  // the member's value follows without a comma
  return *this;
}

GameJsonWriter& GameJsonWriter::string(std::string_view text) {
  separate();
  append_game_string(out_, text);
  return *this;
}

GameJsonWriter& GameJsonWriter::number(int64_t value) {
  separate();
  // Room enough for any int64_t, whose longest text has 20 characters.
  char buffer[24];
  out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  return *this;
}

GameJsonWriter& GameJsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

GameJsonWriter& GameJsonWriter::value(const boost::json::value& value) {
  separate();
  append_game_json(out_, value);
  return *this;
}

}  // namespace sim
