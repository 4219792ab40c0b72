#include "command_line.h"

#include <charconv>

namespace sim {

const char* const kSimulatorUsage = R"(Usage: railmate-sim [OPTION]...
Serves the QQ login side, application support, the maker's pages and the Qzone game site on
127.0.0.1:17641 and the alumni game site on 127.0.0.1:17642, and prints the [railmate] lines
that point Railmate at them. Stops on Ctrl+C (SIGINT) or SIGTERM.

  --port N              main port (default 17641; 0 = any free port)
  --alumni-port N       alumni game port (default 17642; 0 = any free port)
  --seed N              world seed (default 1); the same seed gives the same world
  --speed X             game seconds per real second (default 1)
  --compress F          the world's own durations divided by F while its clock keeps real
                        time (default 1): trips, friends confirming and asking for routes,
                        game days; houses still make passengers at the definition files' rate
  --route-trains N      route trains of each player (up to 50000)
  --local-trains N      local trains of each player
  --friends N           friends of each player (up to 2000)
  --houses N            houses of each player (up to 1000)
  --details-per-batch N most route ids one TrainDetailsList may ask for
  --accounts N          demo accounts (default 1): QQ 10001, 10003, 10004, … each with password
                        railmate and a world of its own
  --vip KIND            the player's QQ VIP: yearly (default), monthly or none
  --latest-version V    version the maker's page announces (default 5.5 = no update)
  --no-demo             the plain world: trips of an hour and more, as in the game, instead of
                        the demo world (trains back within about a minute, houses ready to
                        upgrade and full of passengers, coins to spend)
  --trs-null            the player data sends "trs":null; the route trains come by getTrainsData
  --friends-keyed       the friends list sends its rows as an object keyed by uid
  --stranger-request    one more pending route request, from a player who is no friend (named
                        only by ProfilesList)
  --local-to-friend     local trains with a friend on their stops go to that friend and come
                        home from there (the dispatch reply has no arr_here)
  --account QQ:PASSWORD one more account, logging in without a picture code
  --fault PATH:KIND[:TIMES[:PROB]]
                        provoke a fault on requests whose target contains PATH (empty = all);
                        KIND: close, delay, delay=MS, never, 500, error-res, expired, too-many,
                        blocked, malformed, oversized; TIMES: how often (default 1, -1 = always);
                        PROB: chance per matching request (default 1)
  --help                show this text

Every world has pending route requests, a daily login reward and a VIP gift waiting.
Refusals of game requests carry res 1 (body not as the game client writes it), 2 (bad
signal), 3 (not allowed now), 4 (not enough coins), 5 (no such thing), 6 (already done),
7 (no collecting power), 8 (Referer is not the game's loader), 9 (a platform that one load or
one card cannot make), 10 (las or lts never handed out); -1 is the expired session.

Accounts: QQ 10001 / password railmate (also on the quick-login page),
          QQ 10002 / password railmate (always asks for a picture code),
          QQ 10003, 10004, … / password railmate with --accounts 2, 3, ….
Faults at run time: curl -X POST http://127.0.0.1:17641/__sim/fault \
  -d '{"path":"/traindb/MyDataList","kind":"expired","times":1}'   (DELETE clears them)
Reports: GET /__sim/faults (how often each fault kind has hit), GET /__sim/requests (the
recorded requests).
)";

namespace {

// Each account's world is generated on its first request; a few hundred stay small in memory.
constexpr int kMostDemoAccounts = 500;

// The target type sets the range: from_chars reports 70000 as out of range for uint16_t, and takes
// no minus sign for an unsigned type. It also skips no leading blanks and accepts no plus sign.
template <typename Number>
Number number_of(std::string_view option, std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The second test demands that the whole text was used: "12x" converts to 12 but stops at the x,
  // so it is refused. An empty text fails the first test.
  if (error != std::errc() || end != text.data() + text.size())
    throw BadOption{std::string(option) + ": not a number: " + std::string(text)};
  return value;
}

// Reads as a signed int first, so that "-3" gets the message about negative values instead of the
// one about numbers. Zero is allowed.
int count_of(std::string_view option, std::string_view text) {
  int value = number_of<int>(option, text);
  if (value < 0) throw BadOption{std::string(option) + ": must not be negative"};
  return value;
}

// Options without a value.
bool set_flag(std::string_view option, WorldOptions& world) {
  if (option == "--no-demo") {
    world.demo = false;
  } else if (option == "--trs-null") {
    // The field says the opposite of the option, so the switch clears it.
    world.route_trains_in_player_data = false;
  } else if (option == "--friends-keyed") {
    world.friends_rows_keyed = true;
  } else if (option == "--stranger-request") {
    world.stranger_route_request = true;
  } else if (option == "--local-to-friend") {
    world.local_trains_visit_friends = true;
  } else {
    // Tells the caller that the option is no switch, so it goes on to look for a value.
    return false;
  }
  return true;
}

}  // namespace

std::optional<SimulatorOptions> parse_command_line(const std::vector<std::string_view>& arguments) {
  SimulatorOptions options;
  options.world.demo = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    if (option == "--help") return std::nullopt;
    if (set_flag(option, options.world)) continue;
    if (i + 1 >= arguments.size()) throw BadOption{std::string(option) + ": unknown option or missing value"};
    std::string_view value = arguments[++i];
    if (option == "--port") {
      options.main_port = number_of<uint16_t>(option, value);
    } else if (option == "--alumni-port") {
      options.alumni_port = number_of<uint16_t>(option, value);
    } else if (option == "--seed") {
      options.world.seed = number_of<uint64_t>(option, value);
    } else if (option == "--speed") {
      options.world.speed = number_of<double>(option, value);
      if (!(options.world.speed > 0)) throw BadOption{"--speed: must be above 0"};
    } else if (option == "--compress") {
      options.world.compress = number_of<double>(option, value);
      if (!(options.world.compress >= 1)) throw BadOption{"--compress: must be at least 1"};
    } else if (option == "--route-trains") {
      options.world.route_trains = count_of(option, value);
    } else if (option == "--local-trains") {
      options.world.local_trains = count_of(option, value);
    } else if (option == "--friends") {
      options.world.friends = count_of(option, value);
    } else if (option == "--houses") {
      options.world.houses = count_of(option, value);
    } else if (option == "--details-per-batch") {
      options.world.route_details_per_batch = count_of(option, value);
    } else if (option == "--accounts") {
      const int accounts = count_of(option, value);
      if (accounts < 1 || accounts > kMostDemoAccounts)
        throw BadOption{"--accounts: from 1 to " + std::to_string(kMostDemoAccounts)};
      options.qq.accounts = demo_qq_accounts(accounts);
    } else if (option == "--vip") {
      if (value == "yearly") options.world.vip = VipKind::Yearly;
      else if (value == "monthly") options.world.vip = VipKind::Monthly;
      else if (value == "none") options.world.vip = VipKind::None;
      else throw BadOption{"--vip: yearly, monthly or none"};
    } else if (option == "--latest-version") {
      options.qq.latest_version = std::string(value);
    } else if (option == "--account") {
      const auto colon = value.find(':');
      if (colon == std::string_view::npos || colon == 0) throw BadOption{"--account: expected QQ:PASSWORD"};
      options.qq.accounts.push_back({.qq = std::string(value.substr(0, colon)),
                                     .password = std::string(value.substr(colon + 1))});
    } else if (option == "--fault") {
      auto rule = parse_fault_rule(value);
      if (!rule) throw BadOption{"--fault: expected PATH:KIND[:TIMES[:PROB]], got " + std::string(value)};
      options.faults.push_back(*rule);
    } else {
      throw BadOption{"unknown option " + std::string(option)};
    }
  }
  return options;
}

}  // namespace sim
