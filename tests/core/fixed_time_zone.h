#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Puts the process in a fixed time zone for the life of the object, so texts of local time can
// be checked exactly on any machine.
class FixedTimeZone {
 public:
  explicit FixedTimeZone(const char* posix_zone) {
    if (const char* old = std::getenv("TZ")) {
      saved_ = old;
    }
    setenv("TZ", posix_zone, 1);
    tzset();
  }
  ~FixedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  FixedTimeZone(const FixedTimeZone&) = delete;
  FixedTimeZone& operator=(const FixedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// China Standard Time, the zone the game's players live in (POSIX writes UTC+8 as "-8").
inline constexpr const char* kChinaZone = "CST-8";
