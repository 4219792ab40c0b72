/*
 * Counts injected faults and answers the two read-only report paths with JSON made from the tally
 * and the recorder.
 */
#include "run_reports.h"

#include <boost/json.hpp>

namespace sim {

// The counters are atomic, so server threads can count without a lock.
void FaultTally::count(FaultKind kind) { ++counts_[static_cast<std::size_t>(kind)]; }

std::string FaultTally::json() const {
  boost::json::object counts;
  // Each counter is read on its own, so a report made during traffic is not one single moment.
  for (std::size_t kind = 0; kind < kFaultKinds; ++kind)
    counts[fault_kind_name(static_cast<FaultKind>(kind))] = counts_[kind].load();
  return boost::json::serialize(counts);
}

namespace {

std::string requests_json(const Recorder& recorder) {
  boost::json::array requests;
  for (const Request& request : recorder.all()) {
    boost::json::array headers;
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    requests.push_back({{"method", request.method},
                        {"target", request.target},
                        {"headers", std::move(headers)},
                        {"body", request.body}});
  }
  return boost::json::serialize(requests);
}

}  // namespace

std::optional<Response> run_report(const Request& request, const FaultTally& tally, const Recorder& recorder) {
  // A remote caller gets nullopt here, and the control path then answers it with 403.
  if (request.method != "GET" || !request.from_loopback()) return std::nullopt;
  if (request.path() == "/__sim/faults") return Response::json(tally.json());
  if (request.path() == "/__sim/requests") return Response::json(requests_json(recorder));
  return std::nullopt;
}

}  // namespace sim
