#include "ostrel_sdk/utils/log_id_generator.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

TEST(LogIdGenerator, HashesTheMachineId) {
  EXPECT_EQ(HashString2Uint16(""), 40389);
  EXPECT_EQ(HashString2Uint16("a"), 0x292c);
}

TEST(LogIdGenerator, GrowsThroughBurstsAndClockSteps) {
  const LogIdGenerator::TimePoint start{1000s};
  LogIdGenerator generator(0xabcd, start);
  uint64_t last = generator.Next(start).value();
  EXPECT_EQ(last, 0x1'00'abcdu);
  for (int i = 0; i < 600; ++i) {
    const uint64_t next = generator.Next(start - 5s).value();
    EXPECT_GT(next, std::exchange(last, next));
  }
  EXPECT_EQ(generator.Next(start + 1s).value(), 0x64'00'abcdu);
  EXPECT_FALSE(generator.Next(start + std::chrono::years{175}));
}

}  // namespace
}  // namespace ostrel
