/*
 * Drives a cache of two entries that is searched by key and by value, to see which use keeps an
 * entry alive.
 */
#include "duvu/common/cache/lru.h"

#include <gtest/gtest.h>

namespace duvu::cache {
namespace {

TEST(Lru, ForgetsTheLeastRecentlyUsedFromBothIndexes) {
  Lru<char, int> lru(2);
  lru.Put('a', 1);
  lru.Put('b', 2);
  EXPECT_EQ(lru.GetKeyFromValue(1), 'a');
  EXPECT_EQ(lru.PeekKeyFromValue(2), 'b');
  lru.Put('c', 3);
  // GetKeyFromValue renewed 'a' while the peek left 'b' the oldest, so 'c' pushed out 'b'.
  EXPECT_FALSE(lru.Get('b') || lru.PeekKeyFromValue(2));
  // Value 1 moves to a new key, and the loss of 'a' must not take the value's new entry with it.
  lru.Put('d', 1);
  EXPECT_EQ(lru.PeekKeyFromValue(1), 'd');
}

}  // namespace
}  // namespace duvu::cache
