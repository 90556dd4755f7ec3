/*
 * Checks how many bytes a drainer wants read from a failed connection, and which error comes back
 * afterwards. The drain size is a minimum plus a part fixed by the seed plus a small random part.
 * Bytes already received are reported through AcknowledgeReceive, and WithError reads only the
 * rest.
 */
#include "duvu/common/drain/drain.h"

#include <set>

#include "duvu/common/buf/container.h"
#include "tests/support/async_test.h"

namespace duvu::drain {
namespace {

TEST(Drainer, TheSeedFixesAllButASmallRandomPart) {
  std::set<int64_t> one_seed;
  std::set<int64_t> many_seeds;
  for (int seed = 0; seed < 200; ++seed) {
    one_seed.insert(BehaviorSeedLimitedDrainer(7, 54, 3266, 64).DrainSize());
    many_seeds.insert(BehaviorSeedLimitedDrainer(seed, 54, 3266, 64).DrainSize());
  }
  EXPECT_GT(one_seed.size(), 1u);
  EXPECT_LT(*one_seed.rbegin() - *one_seed.begin(), 64);
  EXPECT_GT(many_seeds.size(), 64u);
  EXPECT_GE(*many_seeds.begin(), 54);
  // The largest size is 54 + 3265 + 63 = 3382, as both ranges leave out their upper end.
  EXPECT_LE(*many_seeds.rbegin(), 3382);
}

CO_TEST(Drainer, ReadsWhatIsStillOwedAndKeepsTheCause) {
  const Error cause("bad handshake");
  buf::MultiBufferContainer source(buf::MultiBuffer::FromBytes(Bytes(60)));
  buf::BufferedReader reader(source);
  // Ranges of 1 can only add 0, so the size is exactly 54. With 4 bytes acknowledged, 50 of the 60
  // are read and 10 stay. The second call finds too few, and after 51 more, 55 in all, nothing is
  // owed and the cause comes back bare.
  BehaviorSeedLimitedDrainer drainer(1, 54, 1, 1);
  drainer.AcknowledgeReceive(4);

  EXPECT_THAT((co_await WithError(drainer, reader, cause)).String(),
              testing::StrEq("common/drain: drained connection > bad handshake"));
  EXPECT_EQ(reader.BufferedBytes(), 10u);
  EXPECT_THAT((co_await WithError(drainer, reader, cause)).String(),
              testing::HasSubstr("unable to drain connection"));
  drainer.AcknowledgeReceive(51);
  EXPECT_EQ(co_await WithError(drainer, reader, cause), cause);
}

}  // namespace
}  // namespace duvu::drain
