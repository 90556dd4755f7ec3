#include "duvu/app/dns/fakedns/fakedns.h"

#include "tests/support/async_test.h"

namespace duvu::app::dns::fakedns {
namespace {

using namespace test;
using testing::HasSubstr;

TEST(FakeDNS, GivesEachNameItsOwnAddressOfThePool) {
  Holder pool("198.18.0.0/15", 100);
  VALUE_OF(pool.Start());
  const auto a = pool.GetFakeIPForDomain("a.test");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(pool.GetFakeIPForDomain("a.test"), a);
  EXPECT_NE(pool.GetFakeIPForDomain("b.test"), a);
  EXPECT_TRUE(pool.IsIPInIPPool(a[0]));
  EXPECT_EQ(pool.GetDomainFromFakeDNS(a[0]), "a.test");
  EXPECT_FALSE(pool.IsIPInIPPool(net::ParseAddress("198.20.0.0")));
  EXPECT_FALSE(pool.IsIPInIPPool(net::DomainAddress("a.test")));
  EXPECT_TRUE(pool.GetFakeIPForDomain3("c.test", false, true).empty());
}

TEST(FakeDNS, ForgetsTheLeastRecentlyUsedName) {
  Holder pool("10.0.0.0/24", 1);
  VALUE_OF(pool.Start());
  const net::Address first = pool.GetFakeIPForDomain("a.test").at(0);
  pool.GetFakeIPForDomain("b.test");
  EXPECT_EQ(pool.GetDomainFromFakeDNS(first), "");
}

TEST(FakeDNS, RefusesBadSettingsAndIsEmptyWhenNotRunning) {
  const std::tuple<const char*, int64_t, const char*> kCases[] = {
      {"198.18.0.0/16", 65535, "ok"},
      {"198.18.0.0/16", 65536, "LRU size is bigger than subnet size"},
      {"198.18.0.0/16", 0, "invalid fakeDNS setting"},
      {"198.18.0.0/16", -1, "invalid fakeDNS setting"},
      {"", 10, "invalid fakeDNS setting"},
      {"198.18.0.0", 10, "Unable to parse CIDR"},
      {"198.18.0.0/33", 10, "Unable to parse CIDR"},
      {"fc00::/18", 65535, "ok"},
  };
  for (const auto& [range, size, expected] : kCases) {
    Holder pool(range, size);
    EXPECT_THAT(ErrorText(pool.Start()), HasSubstr(expected)) << range << " " << size;
  }

  Holder pool("198.18.0.0/15", 10);
  EXPECT_TRUE(pool.GetFakeIPForDomain("a.test").empty());
  VALUE_OF(pool.Start());
  const net::Address ip = pool.GetFakeIPForDomain("a.test").at(0);
  VALUE_OF(pool.Close());
  EXPECT_TRUE(pool.GetFakeIPForDomain("a.test").empty());
  EXPECT_EQ(pool.GetDomainFromFakeDNS(ip), "");
  EXPECT_FALSE(pool.IsIPInIPPool(ip));
}

TEST(FakeDNS, AGroupAnswersWithEveryWantedFamily) {
  HolderMulti pools(
      {std::make_shared<Holder>("198.18.0.0/15", 10), std::make_shared<Holder>("fc00::/18", 10)});
  VALUE_OF(pools.Start());
  const auto both = pools.GetFakeIPForDomain("a.test");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[0].IsIPv4() && both[1].IsIPv6());
  EXPECT_EQ(pools.GetFakeIPForDomain3("a.test", false, true), std::vector{both[1]});
  EXPECT_EQ(pools.GetDomainFromFakeDNS(both[1]), "a.test");

  HolderMulti bad({std::make_shared<Holder>("198.18.0.0/15", 10), std::make_shared<Holder>("fc00::/18", 0)});
  EXPECT_THAT(ErrorText(bad.Start()), HasSubstr("invalid fakeDNS setting"));
}

}  // namespace
}  // namespace duvu::app::dns::fakedns
