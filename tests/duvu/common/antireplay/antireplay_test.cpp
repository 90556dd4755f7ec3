/*
 * Checks the filters that refuse a value already seen. Values go in, and the answers show what is
 * remembered, what time or fullness may forget, and how rare a wrong refusal is.
 */
#include <gtest/gtest.h>

#include "duvu/common/antireplay/bloom_ring.h"
#include "duvu/common/antireplay/replay_filter.h"

namespace duvu::antireplay {
namespace {

TEST(ReplayFilter, ForgetsAtTheSecondRotation) {
  ReplayFilter filter(120);
  EXPECT_TRUE(filter.CheckAt(AsBytes("kept"), 1000));
  EXPECT_TRUE(filter.CheckAt(AsBytes("forgotten"), 1119));
  EXPECT_FALSE(filter.CheckAt(AsBytes("forgotten"), 1120));
  EXPECT_FALSE(filter.CheckAt(AsBytes("kept"), 1239));
  // The refusal at 1120 did not renew the entry, or it would still be refused here.
  EXPECT_TRUE(filter.CheckAt(AsBytes("forgotten"), 1240));
  // A long gap still makes only one rotation, so what was taken in at 1240 is remembered.
  EXPECT_FALSE(filter.CheckAt(AsBytes("forgotten"), 9000));
}

TEST(CuckooFilter, LosesNothingWhenNearlyFullAndGoesOnWhenFull) {
  CuckooFilter filter;
  // Answers are ignored here, as a false match may refuse a new value; the next pass asks only
  // that none was lost.
  for (uint32_t i = 0; i < 115'000; ++i) filter.InsertUnique(BigEndian(i));
  for (uint32_t i = 0; i < 115'000; ++i) ASSERT_FALSE(filter.InsertUnique(BigEndian(i))) << i;
  for (uint32_t i = 115'000; i < 140'000; ++i) filter.InsertUnique(BigEndian(i));
  EXPECT_TRUE(filter.InsertUnique(AsBytes("new")));
}

TEST(BloomRing, RemembersAcrossSlots) {
  BloomRing ring;
  int refused = 0;
  for (uint32_t i = 0; i < 210'000; ++i) refused += !ring.Check(BigEndian(i));
  EXPECT_LE(refused, 4);
  for (uint32_t i = 0; i < 210'000; i += 997) EXPECT_FALSE(ring.Check(BigEndian(i))) << i;
}

}  // namespace
}  // namespace duvu::antireplay
