#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "simulator.h"

namespace railmate::testing_support {

// Takes what the simulator refused, so it no longer counts against the test, and checks that
// each refusal is one the test provoked: its reason is among `reasons`.
inline void expect_refusals_among(sim::Simulator& simulator, std::initializer_list<std::string_view> reasons) {
  for (const sim::RefusedRequest& refusal : simulator.refusals().take()) {
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), refusal.reason), reasons.end()) << refusal.line();
  }
}

// Takes what the simulator refused and checks it was one refusal of `request` for `reason`.
inline void expect_only_refusal(sim::Simulator& simulator, std::string_view request, std::string_view reason) {
  const auto refused = simulator.refusals().take();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].request, request);
  EXPECT_EQ(refused[0].reason, reason);
}

}  // namespace railmate::testing_support
