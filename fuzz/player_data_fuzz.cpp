// The player's data: MyDataList with its route trains inside or as null (then getTrainsData
// brings them), and the keep-alive's reply, which is a MyDataList reply judged only for errors.
// The reply read and judged in pieces, as it arrives, must give what it gives whole.
#include "core/json_text.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "session/game_client.h"
#include "session/player_data.h"

using namespace railmate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply = fuzz::text_of(data, size);
  const bool is_json = parse_json(reply).has_value();
  ParsedPlayerData parsed = parse_player_data(reply);
  fuzz::check(parsed.parsed == is_json, "MyDataList is read exactly when it is JSON");
  fuzz::check(!parsed.parsed || (parsed.money && parsed.experience), "a read reply gives money and experience");
  fuzz::check(parsed.parsed || parsed.data.route_trains.empty(), "an unread reply gives no trains");

  // As it arrives: in pieces whose size the first byte picks, the length announced or not.
  PlayerDataStream stream;
  ReplyVerdict verdict;
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 61;
  if (size > 1 && data[1] % 2 == 0) stream.expect(reply.size());
  for (std::size_t at = 0; at < reply.size(); at += piece) {
    stream.feed(reply.substr(at, piece));
    verdict.feed(reply.substr(at, piece));
  }
  fuzz::check(stream.finish() == parsed, "a reply read in pieces reads as it does whole");
  fuzz::check(verdict.accepted() == game_reply_accepted(reply), "a reply judged in pieces is judged as whole");

  const auto route_trains = parse_route_trains(reply);
  fuzz::check(route_trains.size() == parsed.data.route_trains.size(), "both layouts read the same trains");
  const auto batches = train_id_batches(route_trains, [] { return 1000; });
  fuzz::check(batches.size() == (route_trains.size() + 999) / 1000, "a batch per thousand trains");

  PlayerData kept;
  apply_player_data(kept, std::move(parsed.data));
  game_reply_accepted(utf8_to_local(reply));  // the keep-alive's verdict
  return 0;
}
