#include "engine/statistics/statistics_store.h"

#include "core/program_module.h"
#include "core/state_dir.h"
#include "engine/statistics/statistics_database.h"

namespace railmate {
namespace {

constexpr const char* kModuleFile = "railmate-statistics.so";
constexpr const char* kFactory = "railmate_statistics_database";

}  // namespace

std::filesystem::path default_statistics_path() { return state_dir() / "stats.sqlite"; }

StatisticsStore::StatisticsStore(std::filesystem::path path) : path_(std::move(path)) {}

StatisticsStore::~StatisticsStore() = default;

StatisticsDatabase* StatisticsStore::database() {
  if (loaded_) return database_.get();
  loaded_ = true;
  using Factory = StatisticsDatabase* (*)(const char*);
  std::string why;
  const auto factory = reinterpret_cast<Factory>(program_module_function(kModuleFile, kFactory, &why));
  if (factory == nullptr) {
    problem_ = "The statistics database " + path_.string() + " cannot be opened: " + why;
    return nullptr;
  }
  database_.reset(factory(path_.c_str()));
  return database_.get();
}

const std::string& StatisticsStore::problem() {
  StatisticsDatabase* loaded = database();
  return loaded != nullptr ? loaded->problem() : problem_;
}

bool StatisticsStore::add(const std::vector<HourlyCounts>& counts) {
  StatisticsDatabase* loaded = database();
  return loaded != nullptr && loaded->add(counts);
}

std::vector<HourlyCounts> StatisticsStore::rows(int64_t from_hour, const std::optional<std::string>& qq) {
  StatisticsDatabase* loaded = database();
  return loaded != nullptr ? loaded->rows(from_hour, qq) : std::vector<HourlyCounts>{};
}

std::string StatisticsStore::integrity_check() {
  StatisticsDatabase* loaded = database();
  return loaded != nullptr ? loaded->integrity_check() : problem_;
}

}  // namespace railmate
