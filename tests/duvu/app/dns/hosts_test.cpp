#include "duvu/app/dns/hosts.h"

#include "duvu/app/dns/config.pb.h"
#include "tests/support/async_test.h"

namespace duvu::app::dns {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

const IPOption kBoth{.IPv4Enable = true, .IPv6Enable = true};

void Map(Config& config, DomainMatchingType type, std::string domain, std::vector<std::string> ips,
         std::string proxied = "") {
  Config::HostMapping* mapping = config.add_static_hosts();
  mapping->set_type(type);
  mapping->set_domain(std::move(domain));
  for (std::string& ip : ips) mapping->add_ip(std::move(ip));
  mapping->set_proxied_domain(std::move(proxied));
}

const std::string kV4("\x0a\x00\x00\x01", 4);
const std::string kV6(std::string(15, '\0') + "\x01");

TEST(StaticHosts, AnswersInRuleOrderAndFollowsReplacements) {
  Config config;
  Map(config, Subdomain, "example", {kV6});
  Map(config, Full, "a.example", {kV4});
  Map(config, Full, "old.test", {}, "new.test");
  Map(config, Full, "new.test", {}, "a.example");
  Map(config, Full, "away.test", {}, "elsewhere.test");
  const StaticHosts hosts = VALUE_OF(StaticHosts::New(config));

  EXPECT_THAT(*hosts.Lookup("a.example", kBoth),
              ElementsAre(net::ParseAddress("10.0.0.1"), net::ParseAddress("::1")));
  EXPECT_THAT(*hosts.Lookup("old.test", {.IPv4Enable = true}), ElementsAre(net::ParseAddress("10.0.0.1")));
  // In the table, with nothing of the family; a replacement that the table does not answer; not in it.
  EXPECT_TRUE(hosts.Lookup("b.example", {.IPv4Enable = true})->empty());
  EXPECT_THAT(*hosts.Lookup("away.test", kBoth), ElementsAre(net::DomainAddress("elsewhere.test")));
  EXPECT_FALSE(hosts.Lookup("other.test", kBoth));
}

TEST(StaticHosts, RefusesBadRules) {
  const std::tuple<DomainMatchingType, std::vector<std::string>, const char*> kCases[] = {
      {Full, {}, "neither IP address nor proxied domain"},
      {Full, {"abc"}, "invalid IP address in static hosts"},
      {Regex, {kV4}, "failed to create domain matcher"},
  };
  for (const auto& [type, ips, expected] : kCases) {
    Config config;
    Map(config, type, type == Regex ? "(" : "a.test", ips);
    EXPECT_THAT(ErrorText(StaticHosts::New(config)), HasSubstr(expected));
  }
  Config legacy;
  (*legacy.mutable_hosts())["a.test"].set_domain("b.test");
  EXPECT_THAT(ErrorText(StaticHosts::New(legacy)),
              HasSubstr("invalid domain address in static hosts: b.test"));
}

}  // namespace
}  // namespace duvu::app::dns
