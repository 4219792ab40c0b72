/*
 * Runs two HTTP servers over one shared set of credentials, faults and refusals. A request first
 * meets the control paths, then the fault plan, then the transport rules, and only then the QQ
 * site (main port only) and the game site. Refusals from the servers and from the transport rules
 * go into the same record. On destruction the servers are stopped before the remaining refusals
 * are handed on.
 */
#include "simulator.h"

#include <boost/json.hpp>

#include <cmath>

#include "run_reports.h"
#include "transport_rules.h"

namespace sim {

SimulatorOptions options_on_free_ports() {
  SimulatorOptions options;
  options.main_port = 0;
  options.alumni_port = 0;
  return options;
}

namespace {

Response not_found() {
  Response response = Response::text("Not Found\n", "text/plain; charset=utf-8");
  response.status = 404;
  return response;
}

// What a transport fault does to the connection; nullopt for the faults the reply carries.
std::optional<Response> transport_reply(const FaultRule& fault) {
  Response response;
  switch (fault.kind) {
    case FaultKind::CloseWithoutReply: response.action = Response::Action::Close; return response;
    case FaultKind::NeverAnswer: response.action = Response::Action::NeverAnswer; return response;
    case FaultKind::Http500:
      response = Response::text("<html><body><h1>500 Internal Server Error</h1></body></html>\n");
      response.status = 500;
      return response;
    // The remaining kinds need a real reply first, so serve carries on with the request.
    default: return std::nullopt;
  }
}

Response control_answer(int status, const std::string& json) {
  Response response = Response::json(json);
  response.status = status;
  return response;
}

// The control paths. /__sim/fault: POST {"path":"...","kind":"...","times":N,"probability":P}
// adds a fault rule, DELETE clears them all. /__sim/refusals: GET reads the refusal record as a
// JSON array, DELETE empties it. Only a local test or script may steer the simulator.
Response control(const Request& request, FaultPlan& plan, RefusalRecord& refusals) {
  // Checked before the path, so a remote caller learns nothing about which controls exist.
  if (!request.from_loopback()) return control_answer(403, R"({"ok":false,"error":"loopback only"})");
  if (request.path() == "/__sim/refusals") {
    if (request.method == "GET") return control_answer(200, refusals.json());
    if (request.method != "DELETE") return control_answer(405, R"({"ok":false,"error":"GET or DELETE"})");
    // The returned entries are dropped; taking them is what empties the record.
    refusals.take();
    return control_answer(200, R"({"ok":true})");
  }
  if (request.path() != "/__sim/fault") return control_answer(404, R"({"ok":false,"error":"no such control"})");
  if (request.method == "DELETE") {
    plan.clear();
    return control_answer(200, R"({"ok":true})");
  }
  if (request.method != "POST") return control_answer(405, R"({"ok":false,"error":"POST or DELETE"})");

  // With an error code the parser reports a malformed body instead of throwing, so it ends in a
  // 400. Valid JSON that is not an object, such as [1], gets the same answer through the null
  // pointer.
  boost::system::error_code error;
  auto value = boost::json::parse(request.body, error);
  const auto* fields = error ? nullptr : value.if_object();
  if (!fields) return control_answer(400, R"({"ok":false,"error":"a JSON object is expected"})");
  // Keeps a missing field apart from a wrong one: missing gives an empty string for
  // make_fault_rule to judge, while a field of another type gives nullopt and so a 400.
  auto text_of = [&](const char* name) -> std::optional<std::string> {
    const auto* found = fields->if_contains(name);
    if (!found) return std::string();
    if (!found->is_string()) return std::nullopt;
    return std::string(found->get_string());
  };
  // Same scheme for numbers, with the fallback standing in for a missing field. A string such as
  // "3" is not accepted as a number.
  auto number_of = [&](const char* name, double fallback) -> std::optional<double> {
    const auto* found = fields->if_contains(name);
    if (!found) return fallback;
    if (!found->is_number()) return std::nullopt;
    return found->to_number<double>();
  };
  auto path = text_of("path");
  auto kind = text_of("kind");
  auto times = number_of("times", 1);
  auto probability = number_of("probability", 1.0);
  std::optional<FaultRule> rule;
  // The range and whole-number checks come before the cast, because converting a double that does
  // not fit an int is undefined. 2.5 fails as its floor is 2; -1 is the lowest count let through.
  if (path && kind && times && probability && *times >= -1 && *times <= 1e9 && *times == std::floor(*times))
    rule = make_fault_rule(*path, *kind, static_cast<int>(*times), *probability);
  if (!rule) return control_answer(400, R"({"ok":false,"error":"path, kind, times or probability is not valid"})");
  plan.add(std::move(*rule));
  return control_answer(200, R"({"ok":true})");
}

}  // namespace

struct Simulator::Impl {
  // Members are built in the order they are declared below, not in the order of this list. The QQ
  // site and both games take references to credentials and refusals, which therefore have to be
  // declared before them.
  explicit Impl(SimulatorOptions options)
      : fault_plan(options.world.seed),
        qq(std::move(options.qq), credentials, refusals),
        qzone("qzone", options.world, credentials, options.secrets, refusals),
        alumni("alumni", options.world, credentials, options.secrets, refusals),
        secrets(options.secrets),
        main([this](const Request& request) { return serve(request, &qq, qzone); }, options.main_port, "127.0.0.1",
             options.limits),
        alumni_server([this](const Request& request) { return serve(request, nullptr, alumni); }, options.alumni_port,
                      "127.0.0.1", options.limits) {
    // Rules given in the options join the same plan that POST /__sim/fault adds to.
    for (auto& rule : options.faults) fault_plan.add(std::move(rule));
    // The picture-cache server is the main port (game_static of the configuration section).
    for (GameServer* game : {&qzone, &alumni}) game->set_static_base(main.base_url());
    for (HttpServer* server : {&main, &alumni_server})
      server->on_refusal([this](const Request& request, int status, const std::string& reason) {
        // These are refusals the HTTP server makes by itself, so there is no game res to record
        // and the site is "server".
        refusals.add("server", request, 0, status, reason);
      });
  }

  Response serve(const Request& request, QqSite* qq_site, GameServer& game) {
    // Control paths are answered before the fault plan is asked, so a fault rule can neither hit
    // them nor be used up by them.
    if (request.path().starts_with("/__sim/")) {
      if (auto report = run_report(request, fault_tally, main.recorder())) return *report;
      return control(request, fault_plan, refusals);
    }
    // Taken before the transport rules are checked, so a request that is then refused can still
    // use up a rule.
    auto fault = fault_plan.take(request.target);
    if (fault) {
      fault_tally.count(fault->kind);
      // An injected fault ends the request here without an entry in the refusal record, which is
      // for requests that broke a rule.
      if (auto reply = transport_reply(*fault)) return *reply;
    }
    std::optional<FaultKind> game_fault;
    // Only kinds that are not transport faults are passed to the game, which gets nullopt
    // otherwise.
    if (fault && !is_transport_fault(fault->kind)) game_fault = fault->kind;
    if (auto wrong = transport_fault(request, main.base_url())) {
      // Names the site the address belongs to. On the main port /check counts as "qq", while
      // /traindb/, /vos/ and the start page belong to the game. The alumni port has no QQ site, so
      // there it is the game for every path.
      refusals.add(qq_site && !request.path().starts_with("/traindb/") && !request.path().starts_with("/vos/") &&
                           request.path() != "/"
                       ? "qq"
                       : game.site(),
                   request, 0, 400, *wrong);
      Response refused = Response::text(*wrong + "\n", "text/plain; charset=utf-8");
      refused.status = 400;
      return refused;
    }

    Response response = route(request, qq_site, game, game_fault);
    // The delay is set on whatever route returned, a 404 included; a reply refused above goes out
    // without it.
    if (fault && fault->kind == FaultKind::Delay) response.delay_ms = fault->delay_ms;
    return response;
  }

  static Response route(const Request& request, QqSite* qq_site, GameServer& game,
                        std::optional<FaultKind> game_fault) {
    // The QQ site is asked first and the game only gets what it leaves. A path neither of them
    // knows ends as a 404.
    if (qq_site) {
      if (auto reply = qq_site->handle(request)) return *reply;
    }
    if (auto reply = game.handle(request, game_fault)) return *reply;
    return not_found();
  }

  // Declared ahead of the sites and servers that refer to it, so it is also destroyed after them.
  RefusalRecord refusals;
  CredentialRegistry credentials;
  FaultPlan fault_plan;
  FaultTally fault_tally;
  QqSite qq;
  GameServer qzone;
  GameServer alumni;
  GameSecrets secrets;
  // Last: they call into everything above from their own threads, so they stop first.
  HttpServer main;
  HttpServer alumni_server;
};

Simulator::Simulator(SimulatorOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Simulator::~Simulator() {
  // The servers stop before the record is read, so that requests still being served do not add
  // refusals after take(). A test that announced its refusals leaves nothing behind.
  stop();
  if (!impl_->refusals.provoked()) leave_behind(impl_->refusals.take());
}

// The addresses come from the running servers, so they show the real port even when 0 was asked
// for. References handed out below last as long as the simulator.
std::string Simulator::main_url() const { return impl_->main.base_url(); }
std::string Simulator::alumni_url() const { return impl_->alumni_server.base_url(); }
HttpServer& Simulator::main_server() { return impl_->main; }
HttpServer& Simulator::alumni_server() { return impl_->alumni_server; }
FaultPlan& Simulator::faults() { return impl_->fault_plan; }
QqAccounts& Simulator::qq_accounts() { return impl_->qq.accounts(); }
CredentialRegistry& Simulator::credentials() { return impl_->credentials; }
GameServer& Simulator::qzone_game() { return impl_->qzone; }
GameServer& Simulator::alumni_game() { return impl_->alumni; }
RefusalRecord& Simulator::refusals() { return impl_->refusals; }

std::string Simulator::config_section() const {
  const std::string main = main_url();
  std::string text = "[railmate]\n";
  for (const char* key :
       {"qq_login", "qq_captcha", "qq_quick_login", "qq_cookie_domain", "qzone_front", "qzone_login_check",
        "qzone_user_space", "qzone_login_success", "qzone_app_support", "friends_passport", "game_qzone"})
    text += std::string(key) + "=" + main + "\n";
  text += "game_alumni=" + alumni_url() + "\n";
  text += "game_static=" + main + "\n";
  for (const char* page : {"version", "download", "site"})
    text += std::string("maker_") + page + "=" + main + "/maker/" + page + "\n";
  text += "signal_salt=" + impl_->secrets.signal_salt + "\n";
  text += "signal_marker=" + impl_->secrets.signal_marker + "\n";
  return text;
}

// The destructor calls this too, so after an explicit stop each server's stop runs a second time.
void Simulator::stop() {
  impl_->main.stop();
  impl_->alumni_server.stop();
}

}  // namespace sim
