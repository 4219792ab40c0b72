// The transport's fixed cost per exchange: small GETs and POSTs through HttpClient against the
// simulator's HTTP server on loopback, beside a bare libcurl keep-alive loop sending the same.
// Run with the application object, as the program does, so waits spin a real event loop.

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "net/http_client.h"

namespace {

constexpr int kExchanges = 1'000;

sim::HttpServer& server() {
  static sim::HttpServer instance([](const sim::Request& request) {
    return sim::Response::json(request.method == "POST" ? R"({"res":0,"posted":1})" : R"({"res":0})");
  });
  return instance;
}

// Processor time of the whole process (workers and the in-process server included) per exchange.
double process_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class ProcessCpu {
 public:
  explicit ProcessCpu(benchmark::State& state) : state_(state), start_(process_cpu_ms()) {}
  ~ProcessCpu() {
    state_.counters["cpu_us_per_exchange"] =
        (process_cpu_ms() - start_) * 1e3 / static_cast<double>(state_.iterations() * kExchanges);
  }

 private:
  benchmark::State& state_;
  double start_;
};

void BM_HttpClientGet(benchmark::State& state) {
  railmate::HttpClient client;
  const railmate::HttpRequest request{server().base_url() + "/traindb/Ping?x=1", "GET", "", "", ""};
  const ProcessCpu cpu(state);
  for (auto _ : state) {
    for (int i = 0; i < kExchanges; ++i) benchmark::DoNotOptimize(client.http_request(request));
  }
  state.SetItemsProcessed(state.iterations() * kExchanges);
}
BENCHMARK(BM_HttpClientGet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HttpClientTimedPost(benchmark::State& state) {
  railmate::HttpClient client;
  const railmate::HttpRequest request{server().base_url() + "/traindb/Dispatch", "POST", "", R"({"tok":"t","n":1})",
                                      ""};
  const ProcessCpu cpu(state);
  for (auto _ : state) {
    for (int i = 0; i < kExchanges; ++i) benchmark::DoNotOptimize(client.http_request_timed(request).body);
  }
  state.SetItemsProcessed(state.iterations() * kExchanges);
}
BENCHMARK(BM_HttpClientTimedPost)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Four threads sharing one client, as loaders on workers do beside the main thread.
void BM_HttpClientGetFourThreads(benchmark::State& state) {
  railmate::HttpClient client;
  const railmate::HttpRequest request{server().base_url() + "/traindb/Ping?x=1", "GET", "", "", ""};
  const ProcessCpu cpu(state);
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kExchanges / 4; ++i) benchmark::DoNotOptimize(client.http_request(request));
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  state.SetItemsProcessed(state.iterations() * kExchanges);
}
BENCHMARK(BM_HttpClientGetFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The floor: one easy handle, one kept-alive connection, nothing else.
void BM_BareCurlGet(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  const std::string url = server().base_url() + "/traindb/Ping?x=1";
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
  const ProcessCpu cpu(state);
  for (auto _ : state) {
    for (int i = 0; i < kExchanges; ++i) curl_easy_perform(curl);
  }
  curl_easy_cleanup(curl);
  state.SetItemsProcessed(state.iterations() * kExchanges);
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
