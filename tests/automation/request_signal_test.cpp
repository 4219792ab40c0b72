// The platform signal against digests computed independently with Python's hashlib:
//   hashlib.md5((payload + salt + marker + str(sec)).encode()).hexdigest()
#include <gtest/gtest.h>

#include "automation/request_signal.h"
#include "core/app_config.h"

namespace railmate {
namespace {

TEST(RequestSignalTest, DigestOfPayloadSaltMarkerAndSequence) {
  AppConfig config;
  config.signal_salt = "Rm7kQ2vX9pL";
  config.signal_marker = "k8Lm3Np0Q";
  struct Case {
    std::string_view payload;
    int32_t sec;
    std::string_view digest;
  };
  const Case cases[] = {
      {R"(["35|0","81|1"])", 41, "765c268bcde8ff5e22e7988a98f4e7c8"},
      {R"(["35|0","81|1"])", 42, "006cda88a43aacf152d34b86868a5af0"},  // the sec after an accepted update
      {R"({"cargoID":85})", 7, "bde23f6bab8f6730d731da6d8cdf5e53"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request_signal(config, c.payload, c.sec), c.digest) << c.payload << " sec " << c.sec;
  }
}

}  // namespace
}  // namespace railmate
