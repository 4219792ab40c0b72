// How fast the simulated game answers, so that it never dominates the program's own figures:
// the player data of a freshly generated world of 5,000 route trains, and a small request,
// both over loopback through the simulator's HTTP server.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "credentials.h"
#include "game/game_server.h"
#include "http_server.h"

namespace {

const sim::GameSecrets kSecrets{"Rm7kQ2vX9pL", "k8Lm3Np0Q"};

// One keep-alive connection that asks as the game's loader on `static_base` does.
class Client {
 public:
  explicit Client(const std::string& static_base) : curl_(curl_easy_init()) {
    referer_ = static_base + "/app16641/train/Loading_0823.swf?v=12.288/[[DYNAMIC]]/1/[[DYNAMIC]]/2";
    curl_easy_setopt(curl_, CURLOPT_REFERER, referer_.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Client::collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
  }
  ~Client() { curl_easy_cleanup(curl_); }

  const std::string& get(const std::string& url) {
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    return perform(url);
  }
  // A GET asked from another page than the loader (the banner, from the start page).
  const std::string& get(const std::string& url, const std::string& referer) {
    curl_easy_setopt(curl_, CURLOPT_REFERER, referer.c_str());
    get(url);
    curl_easy_setopt(curl_, CURLOPT_REFERER, referer_.c_str());
    return reply_;
  }
  const std::string& post(const std::string& url, const std::string& body) {
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    return perform(url);
  }

 private:
  static size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  }
  const std::string& perform(const std::string& url) {
    reply_.clear();
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    if (curl_easy_perform(curl_) != CURLE_OK) reply_.clear();
    return reply_;
  }
  CURL* curl_;
  std::string referer_;
  std::string reply_;
};

std::string between(const std::string& text, const std::string& before, const std::string& after) {
  auto start = text.find(before);
  if (start == std::string::npos) return {};
  start += before.size();
  return text.substr(start, text.find(after, start) - start);
}

// A game site on a free loopback port.
struct Site {
  explicit Site(sim::WorldOptions options)
      : game("qzone", options, credentials, kSecrets, refusals), server([this](const sim::Request& request) {
          auto reply = game.handle(request, std::nullopt);
          return reply ? *reply : sim::Response::text("not found", "text/plain");
        }) {
    game.set_static_base(server.base_url());
  }

  // Credentials, start page and player data, as the client opens a session.
  std::string open_session(Client& client, const std::string& qq, std::string* fbtok) {
    auto issued = credentials.issue(qq);
    std::string page = client.get(server.base_url() + "/?openid=" + issued.openid + "&openkey=" + issued.openkey);
    *fbtok = between(page, "access_token=", "&");
    for (auto at = fbtok->find("%7C"); at != std::string::npos; at = fbtok->find("%7C")) fbtok->replace(at, 3, "|");
    client.get(server.base_url() + "/?act=banner",
               server.base_url() + "/?openid=" + issued.openid + "&openkey=" + issued.openkey);
    const std::string& data =
        client.post(server.base_url() + "/traindb/MyDataList", "{\"openid\":\"" + issued.openid + "\",\"openkey\":\"" +
                                                                   issued.openkey + "\",\"fbtok\":\"" + *fbtok + "\"}");
    data_bytes = data.size();
    if (!data.starts_with("{\"res\":0,")) return {};
    // The members of getPendingStops, in the client's order.
    return "\"fbtok\":\"" + *fbtok + "\",\"tok\":\"" + between(data, "\"tok\":\"", "\"") + "\",\"openkey\":\"" +
           issued.openkey + "\",\"openid\":\"" + issued.openid + "\"";
  }

  std::size_t data_bytes = 0;
  sim::CredentialRegistry credentials;
  sim::RefusalRecord refusals;
  sim::GameServer game;
  sim::HttpServer server;
};

void BM_MyDataListOfANewWorld(benchmark::State& state) {
  sim::WorldOptions options;
  options.route_trains = static_cast<int>(state.range(0));
  options.friends = 1000;
  options.houses = 200;
  Site site(options);
  Client client(site.server.base_url());
  int account = 0;
  std::string fbtok;
  for (auto _ : state) {
    // A new account: its world is generated when its start page is first opened.
    if (site.open_session(client, std::to_string(20000 + account++), &fbtok).empty())
      state.SkipWithError("MyDataList was not answered");
  }
  state.counters["reply_bytes"] = static_cast<double>(site.data_bytes);
}
BENCHMARK(BM_MyDataListOfANewWorld)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true);

void BM_SmallRequest(benchmark::State& state) {
  Site site(sim::WorldOptions{});
  Client client(site.server.base_url());
  std::string fbtok;
  std::string who = site.open_session(client, "10001", &fbtok);
  std::string url = site.server.base_url() + "/traindb/getPendingStops";
  std::string body = "{" + who + "}";
  for (auto _ : state) {
    if (!client.post(url, body).starts_with("{\"res\":0,")) state.SkipWithError("getPendingStops was not answered");
  }
}
BENCHMARK(BM_SmallRequest)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
