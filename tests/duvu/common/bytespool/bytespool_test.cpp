#include "duvu/common/bytespool/bytespool.h"

#include <vector>

#include <gtest/gtest.h>

namespace duvu::bytespool {
namespace {

std::vector<Block> Take(size_t count) {
  std::vector<Block> blocks;
  for (size_t i = 0; i < count; ++i) blocks.emplace_back(8 << 10);
  return blocks;
}

// The pool lets go of what nobody took between two calls, and keeps what was taken meanwhile.
TEST(Pool, ReleasesTheBlocksThatLayUnusedSinceTheCallBefore) {
  ReleaseUnused();
  ReleaseUnused();
  ASSERT_FALSE(KeepsAny());

  Take(4);
  EXPECT_TRUE(KeepsAny());
  const Released fresh = ReleaseUnused();
  EXPECT_FALSE(fresh.some);
  EXPECT_FALSE(fresh.all);

  Take(1);
  const Released after_one = ReleaseUnused();
  EXPECT_TRUE(after_one.some);
  EXPECT_FALSE(after_one.all);
  const Released quiet = ReleaseUnused();
  EXPECT_TRUE(quiet.some);
  EXPECT_TRUE(quiet.all);
  EXPECT_FALSE(KeepsAny());
}

}  // namespace
}  // namespace duvu::bytespool
