#include "duvu/common/net/convert.h"
#include "tests/support/async_test.h"

namespace duvu::net {
namespace {

using testing::HasSubstr;

TEST(Address, ParsesAndPrintsTheStandardForms) {
  const std::pair<const char*, const char*> kCases[] = {
      {" 10.0.0.1\u00a0", "10.0.0.1"},
      {"::ffff:10.0.0.1", "10.0.0.1"},
      {"[::1]", "[::1]"},
      {"::", "[::]"},
      {"2001:DB8:0:0:1:0:0:1", "[2001:db8::1:0:0:1]"},
      {"1:0:0:2:0:0:0:3", "[1:0:0:2::3]"},
      {"1:2:3:4:5:6:7::", "[1:2:3:4:5:6:7:0]"},
      {"64:ff9b::1.2.3.4", "[64:ff9b::102:304]"},
  };
  for (const auto& [text, printed] : kCases) {
    EXPECT_TRUE(ParseAddress(text).IsIP()) << text;
    EXPECT_EQ(ParseAddress(text).String(), printed);
  }
}

TEST(Address, TakesEverythingElseForADomain) {
  for (const char* text :
       {"", "Example.COM", "1.2.3", "1.2.3.256", "01.2.3.4", "1.2.3.4.5", "1::2::3", ":::", ":1",
        "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8::", "00001::", "1.2.3.4::", "fe80::1%eth0"}) {
    EXPECT_EQ(ParseAddress(text), DomainAddress(text)) << text;
  }
}

TEST(Destination, Parses) {
  const std::pair<const char*, const char*> kCases[] = {
      {"udp:[::1]:53", "udp:[::1]:53"},
      {"tcp::", "tcp:0.0.0.0:0"},
      {"unix:/run/a:b", "unix:/run/a:b"},
      {"127.0.0.1:80", "unknown:"},
      {"tcp:host", "missing port"},
      {"tcp:[::1]", "missing port"},
      {"tcp:::1:80", "too many colons"},
      {"tcp:host:65536", "invalid port range: 65536"},
      {"tcp:host:+80", "invalid port range: +80"},
  };
  for (const auto& [text, expected] : kCases) {
    const auto parsed = ParseDestination(text);
    EXPECT_THAT(parsed ? parsed->String() : parsed.error().String(), HasSubstr(expected)) << text;
  }
}

TEST(AddressRecord, WithoutAProperMemberIsAnError) {
  common::net::IPOrDomain record;
  EXPECT_THAT(test::ErrorText(AsAddress(record)), HasSubstr("Common|Net: Invalid address."));
  record.set_ip("12345");
  EXPECT_THAT(test::ErrorText(AsAddress(record)), HasSubstr("Common|Net: Invalid address."));
  EXPECT_EQ(AsAddress(NewIPOrDomain(kLocalHostIPv6)), kLocalHostIPv6);
}

}  // namespace
}  // namespace duvu::net
