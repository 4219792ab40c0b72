#pragma once

// What the process itself spends: wall and CPU time of a piece of work, resident memory now and
// at its peak.

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

namespace railmate::bench {

struct Cost {
  double wall_ms = 0;
  double cpu_ms = 0;
};

inline double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

template <typename Work>
Cost measure(Work work) {
  const double cpu_before = process_cpu_ms();
  const auto wall_before = std::chrono::steady_clock::now();
  work();
  const auto wall = std::chrono::steady_clock::now() - wall_before;
  return Cost{std::chrono::duration<double, std::milli>(wall).count(), process_cpu_ms() - cpu_before};
}

// A line of /proc/self/status in MB: "VmRSS" (resident now) or "VmHWM" (resident at the peak).
inline double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return -1;
}

}  // namespace railmate::bench
