#include "duvu/proxy/steps.h"

#include <gtest/gtest.h>

namespace duvu::proxy {
namespace {

TEST(PolicyWithTimeout, AnInboundsTimeoutReplacesOnlyLevelZerosIdleTime) {
  const features::policy::DefaultManager policies;
  const std::tuple<uint32_t, uint32_t, Duration> cases[] = {
      {0, 30, 30s}, {0, 0, 300s}, {1, 30, 600s}, {1, 0, 600s}};
  for (const auto& [level, timeout, idle] : cases) {
    const features::policy::Session policy = PolicyWithTimeout(policies, level, timeout);
    EXPECT_EQ(policy.Timeouts.ConnectionIdle, idle) << level << " " << timeout;
    EXPECT_EQ(policy.Timeouts.Handshake, policies.ForLevel(level).Timeouts.Handshake);
  }
}

}  // namespace
}  // namespace duvu::proxy
