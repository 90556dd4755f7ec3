// The facts that the app reports about the machine, from each system's own calls.

#include "client/tarvikvpn/host/machine/machine.h"

#include <gtest/gtest.h>

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

// Wrong units would put either far outside these bounds.
TEST(MachineFacts, AreThoseOfARunningMachine) {
  const MachineFacts facts = machineFacts();
  EXPECT_GT(facts.memoryBytes, std::uint64_t{64} << 20);
  EXPECT_LT(facts.memoryBytes, std::uint64_t{1} << 50);
  EXPECT_GT(facts.uptime, 0ms);
  EXPECT_LT(facts.uptime, std::chrono::years(20));
}

}  // namespace
}  // namespace tarvikvpn
