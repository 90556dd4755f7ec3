#include "duvu/app/reverse/reverse.h"

#include <set>

#include "duvu/common/net/address.h"
#include "duvu/common/text/strings.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::reverse {
namespace {

using test::ErrorText;
using testing::HasSubstr;

TEST(Control, RandomPaddingStaysBelowSixtyFourBytesAndVaries) {
  std::set<size_t> lengths;
  for (int i = 0; i < 2000; ++i) {
    Control control;
    FillInRandom(control);
    ASSERT_LT(control.random().size(), 64u);
    lengths.insert(control.random().size());
  }
  EXPECT_GT(lengths.size(), 32u);
  EXPECT_EQ(*lengths.begin(), 0u);
}

TEST(Control, DecodesWhatItEncodesAndRefusesGarbage) {
  Control control;
  control.set_state(Control::DRAIN);
  FillInRandom(control);
  Control decoded;
  ASSERT_TRUE(decoded.ParseFromString(control.SerializeAsString()));
  EXPECT_EQ(decoded.state(), Control::DRAIN);
  EXPECT_EQ(decoded.random(), control.random());
  EXPECT_FALSE(decoded.ParseFromString("\xff\xff\xff"));
}

TEST(Control, ADomainMatchesByteForByteWhateverThePortAndNetwork) {
  const struct {
    net::Destination destination;
    bool matches;
  } kCases[] = {
      {{net::DomainAddress("tunnel.test"), 0, net::Network::TCP}, true},
      {{net::DomainAddress("tunnel.test"), 443, net::Network::UDP}, true},
      {{net::DomainAddress("Tunnel.test"), 0, net::Network::TCP}, false},
      {{net::DomainAddress("tunnel.test."), 0, net::Network::TCP}, false},
      {{net::ParseAddress("127.0.0.1"), 0, net::Network::TCP}, false},
  };
  for (const auto& [destination, matches] : kCases) {
    EXPECT_EQ(IsDomain(destination, "tunnel.test"), matches) << destination.String();
  }
}

TEST(Reverse, RefusesAnEndWithoutTagOrDomain) {
  const struct {
    std::string_view section, complaint;
  } kCases[] = {
      {R"("bridges": [{"domain": "d"}])", "bridge tag is empty"},
      {R"("bridges": [{"tag": "b"}])", "bridge domain is empty"},
      {R"("portals": [{"domain": "d"}])", "portal tag is empty"},
      {R"("portals": [{"tag": "p"}])", "portal domain is empty"},
  };
  for (const auto& [section, complaint] : kCases) {
    EXPECT_THAT(ErrorText(test::NewInstance(Concat(R"({"reverse": {)", section, "}}"))),
                HasSubstr(complaint));
  }
}

TEST(Reverse, RefusesAPortalWhoseTagIsTaken) {
  std::unique_ptr<core::Instance> instance = VALUE_OF(test::NewInstance(
      R"({"outbounds": [{"protocol": "freedom", "tag": "p"}],
          "reverse": {"portals": [{"tag": "p", "domain": "d"}]}})"));
  EXPECT_THAT(ErrorText(instance->Start()), HasSubstr("existing tag found: p"));
}

}  // namespace
}  // namespace duvu::app::reverse
