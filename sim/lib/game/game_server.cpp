/*
 * Routes the game's requests by path and answers them under one mutex, which handle() takes before
 * it calls into Impl. A session passes through a fixed order: the start page issues its token, the
 * banner announces it, and only then do game requests accept it. A game request is checked for
 * method and referer, parsed, authenticated and settled to the current game time before its
 * handler runs. Refusals and expired sessions travel as exceptions to answer(), which records them
 * and turns them into replies.
 */
#include "game/game_server.h"

#include <array>
#include <mutex>
#include <random>
#include <unordered_map>

#include <boost/beast/core/string.hpp>

#include "game/body_shapes.h"
#include "game/definition_files.h"
#include "game/game_clock.h"
#include "game/game_json.h"
#include "game/game_pages.h"
#include "game/game_replies.h"
#include "game/game_request.h"
#include "game/game_sessions.h"
#include "game/world_clockwork.h"
#include "game/world_generator.h"

namespace sim {

namespace {

// Kept apart from Refusal because it leads to the expiry reply. The reason goes into the refusal
// record only and is not sent to the client.
struct SessionExpired {
  std::string why;
};

// An entry sets exactly one of the two handlers; answer() looks at text_handler first.
struct Endpoint {
  std::string_view name;
  GameHandler handler;
  GameTextHandler text_handler = nullptr;
};

// Names match exactly, case included. ProfilesList and ProductsList are answered before this table
// is searched, so they have no entry.
constexpr std::array kEndpoints = {
    Endpoint{"MyDataList", nullptr, my_data_list},
    Endpoint{"getTrainsData", nullptr, get_trains_data},
    Endpoint{"FriendsHaveInstalledList", friends_have_installed_list},
    Endpoint{"hasCollect", has_collect},
    Endpoint{"PlatformUpdate", platform_update},
    Endpoint{"IndustriesUpdate", industries_update},
    Endpoint{"getCargoMap", get_cargo_map},
    Endpoint{"TrainDispatch", train_dispatch},
    Endpoint{"LocTrainDispatch", loc_train_dispatch},
    Endpoint{"TrainDetailsList", train_details_list},
    Endpoint{"getPendingStops", get_pending_stops},
    Endpoint{"TrainsRequestProcess", nullptr, trains_request_process},
    Endpoint{"TrainExtend", train_extend},
    Endpoint{"TrainDetailRemove", train_detail_remove},
    Endpoint{"TrainLeave", train_leave},
    Endpoint{"ItemUpgrade", item_upgrade},
    Endpoint{"TrainUpgrade", train_upgrade},
    Endpoint{"getDailyConLoginData", get_daily_con_login_data},
    Endpoint{"getDailyConLoginGift", get_daily_con_login_gift},
    Endpoint{"GiftBoxSend", gift_box_send},
    Endpoint{"getMoonCake", get_moon_cake},
    Endpoint{"getMixtureData", get_mixture_data},
    Endpoint{"doMixture", do_mixture},
};

// Where the game's Flash loader asks from; the host is the picture-cache server's.
constexpr std::string_view kLoaderTarget = "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";

// Exactly one Referer header is required, its name in any case, and its value must equal the
// expected address in full. The count is needed because a lookup by name alone would not reveal a
// second header.
bool from_the_loader(const Request& request, const std::string& referer) {
  int referers = 0;
  for (const auto& [name, value] : request.headers)
    if (boost::beast::iequals(name, "Referer")) ++referers;
  return referers == 1 && request.header("Referer") == referer;
}

// Copies names and values into strings of their own, keeping order and duplicates.
std::vector<std::pair<std::string, std::string>> owned(const RawMembers& members) {
  std::vector<std::pair<std::string, std::string>> copies;
  for (const auto& [name, value] : members) copies.emplace_back(name, value);
  return copies;
}

const Endpoint* find_endpoint(std::string_view name) {
  for (const auto& endpoint : kEndpoints)
    if (endpoint.name == name) return &endpoint;
  return nullptr;
}

Response not_found(std::string what) {
  Response response = Response::text(std::move(what) + "\n", "text/plain; charset=utf-8");
  response.status = 404;
  return response;
}

}  // namespace

// Holds all state of one site. Its methods take no lock themselves and expect the caller to hold
// the mutex.
struct GameServer::Impl {
  Impl(std::string s, WorldOptions o, CredentialRegistry& c, GameSecrets k, RefusalRecord& r)
      : site(std::move(s)),
        options(std::move(o)),
        credentials(c),
        secrets(std::move(k)),
        refusals(r),
        clock(options.speed),
        random(options.seed) {}

  // Creates the player on first use, at the game time of that moment. Players are never removed,
  // and each sits behind its own pointer, so a returned reference stays valid while the map grows.
  Player& player_of(const std::string& qq) {
    auto& player = players[qq];
    if (!player) player = std::make_unique<Player>(generate_player(options, qq, clock.now()));
    return *player;
  }

  Response start_page(const Request& request) {
    // A missing parameter becomes an empty string and goes through the same checks as a wrong one.
    auto openid = request.query_param("openid").value_or("");
    auto openkey = request.query_param("openkey").value_or("");
    auto qq = credentials.qq_of(openid);
    if (!qq || !credentials.valid(openid, openkey)) {
      refusals.add(site, request, 0, 200, "the start page for credentials that are not the account's current ones");
      return Response::text(login_again_html());
    }
    Player& player = player_of(*qq);
    // Each successful load issues a token for these credentials; the page carries it as
    // access_token, and later requests send it back as fbtok.
    return Response::text(
        start_page_html(site, player.fbuid, sessions.issue(*qq, player.fbuid, openid, openkey, clock.now())));
  }

  // The start page's session announces itself with the banner before the game serves it.
  Response banner(const Request& request) {
    // The banner request is matched to its session by the query of the page that asked for it, so
    // openid and openkey are taken from the Referer.
    const std::string referer = request.header("Referer").value_or("");
    const auto query = referer.substr(std::min(referer.size(), referer.find('?') + 1));
    // A made-up request lets query_param do the parsing: from a Referer ending in
    // "?openid=A&openkey=B" the target becomes "/?openid=A&openkey=B".
    Request asked;
    asked.target = "/?" + query;
    if (!sessions.announce(asked.query_param("openid").value_or(""), asked.query_param("openkey").value_or(""))) {
      refusals.add(site, request, 0, 200, "the banner without a session of the start page");
      return Response::text(login_again_html());
    }
    return Response::text(banner_html(site));
  }

  std::optional<Response> definition(const Request& request, std::optional<FaultKind> fault) {
    // Drops the five characters of "/vos/"; the ending is optional, so "levels.json" and "levels"
    // name the same file.
    std::string name = request.path().substr(5);
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    auto file = definition_file(name);
    if (!file) {
      refusals.add(site, request, 0, 404, "no such definition file");
      return not_found("no such definition file");
    }
    return Response::json(faulted(fault, [&] { return *file; }));
  }

  // The normal reply, unless a fault takes its place or spoils it.
  template <typename MakeReply>
  std::string faulted(std::optional<FaultKind> fault, MakeReply make_reply) {
    // A replacing fault returns without calling make_reply, so the game's state does not change. A
    // spoiling fault runs the handler first: the client gets a damaged reply, but what the request
    // did stays done.
    if (fault) {
      if (auto replaced = replacing_fault_reply(*fault)) return *replaced;
      if (*fault == FaultKind::MalformedJson || *fault == FaultKind::OversizedJson)
        return spoil_reply(*fault, make_reply(), options.oversized_bytes);
    }
    return make_reply();
  }

  Response game_request(const Request& request, std::string_view name, std::optional<FaultKind> fault) {
    // The method is checked ahead of any fault, and ProductsList alone may be asked with something
    // other than POST.
    if (name != "ProductsList" && request.method != "POST") {
      refusals.add(site, request, 0, 405, "POST only");
      Response response = Response::text("POST only\n", "text/plain");
      response.status = 405;
      return response;
    }
    // A blocked account still gets its player data, with the blocked flag set for the handler;
    // every other request ends here with the same refusal, which is not recorded.
    if (fault == FaultKind::BlockedAccount && name != "MyDataList")
      return Response::json(refusal_reply({res::refused, "此帐号已被封"}));
    // A broken server answers before the game looks at the request.
    return Response::json(faulted(fault, [&] {
      if (!from_the_loader(request, referer))
        return refused(request, {res::wrong_referer, "not asked from the game's page"});
      if (name == "ProductsList") return products_list_json();
      return answer(request, name, fault == FaultKind::BlockedAccount);
    }));
  }

  std::string refused(const Request& request, const Refusal& refusal) {
    // Game refusals travel with HTTP status 200; the client learns of them from res in the body.
    refusals.add(site, request, refusal.res, 200, refusal.message);
    return refusal_reply(refusal);
  }

  // Runs one request from body text to reply text. The steps depend on each other: the endpoint
  // must be known before authenticate, which needs it to decide about tok, and the player must be
  // known before settle.
  std::string answer(const Request& request, std::string_view name, bool blocked) {
    const std::string& text = request.body;
    // Declared outside the try block so that the catch below can see it. It stays null until
    // authentication succeeds, so a request refused earlier never touches a player's offer.
    Player* offering = nullptr;  // the player whose platform offer this is
    try {
      RequestBody body = RequestBody::parse(text, owned(match_body(name, text)));
      if (name == "ProfilesList") return profiles_list(body);
      const Endpoint* endpoint = find_endpoint(name);
      if (!endpoint) throw Refusal{res::bad_request, "no such request"};
      Player& player = authenticate(body, *endpoint);
      offering = name == "PlatformUpdate" ? &player : nullptr;
      // Read once, so that settle and the handler work with the same second.
      int64_t now = clock.now();
      settle(player, now, random);
      GameRequest request{player, body, now, options, secrets, random, blocked};
      // Text handlers return finished JSON; the other replies are trees and are written out here.
      return endpoint->text_handler ? endpoint->text_handler(request) : game_json(endpoint->handler(request));
    } catch (const SessionExpired& expired) {
      refusals.add(site, request, -1, 200, expired.why);
      return expiry_reply();
    } catch (const Refusal& refusal) {
      if (offering) note_refused_offer(*offering);
      return refused(request, refusal);
    }
  }

  // openid and openkey must be the account's current ones, fbtok the token issued for them
  // and tok, where sent, the one the player data handed out.
  Player& authenticate(const RequestBody& body, const Endpoint& endpoint) {
    // Finds the player of a request or throws SessionExpired. It can also change the player, since
    // a player-data load may hand out a new tok.
    std::string openid = body.string("openid"), openkey = body.string("openkey"), fbtok = body.string("fbtok");
    GameSessions::Session* session = live_session(fbtok);
    if (!credentials.valid(openid, openkey) || !session || session->openid != openid || session->openkey != openkey)
      throw SessionExpired{"openid, openkey and fbtok are not the account's current session"};
    Player& player = player_of(session->qq);
    // The body shapes say which requests carry tok.
    if (body.has("tok")) {
      std::string tok = body.string("tok");
      // Before the first tok is handed out both stored ones are empty, so an empty tok has to be
      // rejected explicitly. After A, B and C were handed out in turn, B and C are accepted and A
      // is not.
      if (tok.empty() || (tok != player.tok && tok != player.previous_tok))
        throw SessionExpired{"tok is not the one the player data handed out"};
    } else if (endpoint.text_handler == my_data_list && (session->named_self || player.tok.empty())) {
      // The start sequence's player-data load hands out a new tok; the last one still counts
      // until the next, since the client renews it only with its next such load. A re-open
      // (start page and banner alone) keeps tok, unless none was handed out yet: the session
      // then expired before the start's first load was answered.
      session->named_self = false;
      // The current tok must be saved before it is overwritten, or the client's requests under the
      // old one would expire at once.
      player.previous_tok = player.tok;
      player.tok = random_hex(16);
    }
    return player;
  }

  // The session of `fbtok` when it was announced and has not been idle too long.
  GameSessions::Session* live_session(const std::string& fbtok) {
    // An unknown token gives null and leaves the error to the caller, while a session that was not
    // announced or sat idle throws here.
    GameSessions::Session* session = sessions.find_mutable(fbtok);
    if (!session) return nullptr;
    if (!session->announced) throw SessionExpired{"the session's banner was never asked for"};
    const int64_t now = clock.now();
    // Measured in game time, so a faster clock shortens the real wait. A session idle for exactly
    // the limit is still accepted.
    if (now - session->last_request > GameSessions::kIdleSeconds) {
      sessions.end(fbtok);
      throw SessionExpired{"the session was idle for 20 game minutes"};
    }
    // The larger value is kept so that the last request never moves back if the clock does.
    session->last_request = std::max(session->last_request, now);
    return session;
  }

  // Needs only fbtok: openid and openkey come from the session and must still be valid. It is
  // answered without settling the player.
  std::string profiles_list(const RequestBody& body) {
    GameSessions::Session* session = live_session(body.string("fbtok"));
    if (!session || !credentials.valid(session->openid, session->openkey))
      throw SessionExpired{"fbtok is not the account's current session"};
    const Player& player = player_of(session->qq);
    // Asking for exactly one id, the player's own, marks the session; authenticate reads that mark
    // at the next player-data load without tok and then hands out a new one.
    const auto& ids = body.array("ids");
    if (ids.size() == 1 && ids[0].is_string() && ids[0].get_string() == std::to_string(player.fbuid))
      session->named_self = true;
    boost::json::array profiles;
    for (const auto& value : body.array("ids")) {
      // One id that is not a string refuses the whole request, whereas an id that matches nobody
      // is just left out of the list.
      if (!value.is_string()) throw Refusal{res::bad_request, "bad member ids"};
      std::string uid(value.get_string());
      std::string name;
      if (uid == std::to_string(player.fbuid)) {
        name = player.name;
      } else if (const Friend* f = player.find_known_player(std::atoll(uid.c_str()))) {
        // The qzonename is preferred, with first_name as the fallback when it is empty.
        name = f->qzonename.empty() ? f->first_name : f->qzonename;
      } else {
        continue;
      }
      profiles.push_back(
          boost::json::object{{"uid", uid}, {"name", name}, {"pic", "http://127.0.0.1/avatar/" + uid + ".png"}});
    }
    return game_json(boost::json::object{{"res", 0}, {"profiles", std::move(profiles)}});
  }

  std::string site;
  // The value from_the_loader compares with; set_static_base replaces it when the loader is served
  // from another base.
  std::string referer = "http://127.0.0.1:17641" + std::string(kLoaderTarget);
  // Must stay declared before clock and random, which are initialized from it in declaration
  // order.
  WorldOptions options;
  // Held by reference, like refusals below, so both must outlive the server.
  CredentialRegistry& credentials;
  GameSecrets secrets;
  RefusalRecord& refusals;
  GameClock clock;
  std::mutex mutex;
  std::mt19937_64 random;
  std::unordered_map<std::string, std::unique_ptr<Player>> players;
  GameSessions sessions;
};

GameServer::GameServer(std::string site, WorldOptions options, CredentialRegistry& credentials, GameSecrets secrets,
                       RefusalRecord& refusals)
    : impl_(std::make_unique<Impl>(std::move(site), std::move(options), credentials, std::move(secrets), refusals)) {}

const std::string& GameServer::site() const { return impl_->site; }

// Defined here because the unique_ptr needs the complete Impl to destroy it.
GameServer::~GameServer() = default;

std::optional<Response> GameServer::handle(const Request& request, std::optional<FaultKind> game_fault) {
  // One lock for the whole request, so requests run one after another and handlers can change
  // players freely.
  std::lock_guard lock(impl_->mutex);
  const std::string path = request.path();
  // The name is a view into path, which lives until the call returns; 9 is the length of
  // "/traindb/".
  if (path.starts_with("/traindb/")) return impl_->game_request(request, std::string_view(path).substr(9), game_fault);
  if (path.starts_with("/vos/")) return impl_->definition(request, game_fault);
  // Tested before openid, so a request with both parameters gets the banner.
  if (path == "/" && request.query_param("act") == "banner") return impl_->banner(request);
  if (path == "/" && request.query_param("openid")) return impl_->start_page(request);
  // No value means the request is not one of the game's, and the caller decides what to answer.
  return std::nullopt;
}

// Handed out without the mutex; the clock guards its own changing state.
GameClock& GameServer::clock() { return impl_->clock; }

void GameServer::set_static_base(std::string base_url) {
  std::lock_guard lock(impl_->mutex);
  // The loader target begins with a slash, so the base must come without one at its end.
  impl_->referer = std::move(base_url) + std::string(kLoaderTarget);
}

}  // namespace sim
