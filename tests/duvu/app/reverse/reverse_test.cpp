#include "duvu/app/reverse/reverse.h"

#include <set>

#include "duvu/common/buf/buffer.h"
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

buf::Buffer Encoded(int state) {
  Control control;
  control.set_state(static_cast<Control::State>(state));
  control.set_random("padding");
  return buf::Buffer::FromBytes(AsBytes(control.SerializeAsString()));
}

TEST(Control, EachBatchTakesItsLastStateUpToAGarbledBuffer) {
  buf::MultiBuffer retiring;
  retiring.Append(Encoded(Control::ACTIVE));
  retiring.Append(Encoded(Control::DRAIN));
  EXPECT_EQ(ReadControls(retiring, Control::ACTIVE), Control::DRAIN);
  // A state of no name is kept as it is, and so ends the tunnel as surely as DRAIN.
  EXPECT_EQ(ReadControls(buf::MultiBuffer(Encoded(2)), Control::ACTIVE), 2);

  buf::MultiBuffer garbled;
  garbled.Append(Encoded(Control::ACTIVE));
  garbled.Append(buf::Buffer::FromBytes(AsBytes(std::string_view("\xff\xff\xff"))));
  garbled.Append(Encoded(Control::DRAIN));
  EXPECT_EQ(ReadControls(garbled, Control::DRAIN), Control::ACTIVE);
  // The batch after it is read as usual.
  EXPECT_EQ(ReadControls(buf::MultiBuffer(Encoded(Control::DRAIN)), Control::ACTIVE), Control::DRAIN);
}

TEST(Bridge, AddsATunnelWhenTheAverageLoadPassesSixteen) {
  const struct {
    size_t tunnels;
    uint64_t sessions;
    bool needed;
  } kCases[] = {
      {0, 0, true}, {1, 16, false}, {1, 17, true}, {2, 16 + 17, false}, {2, 17 + 18, true},
  };
  for (const auto& [tunnels, sessions, needed] : kCases) {
    EXPECT_EQ(NeedsTunnel(tunnels, sessions), needed) << tunnels << " tunnels, " << sessions << " sessions";
  }
}

TEST(Portal, PicksTheLeastLoadedTunnelAndADrainingOneOnlyWhenNoOtherIsLeft) {
  const TunnelLoad draining{.sessions = 2, .draining = true};
  const TunnelLoad closed{.sessions = 0, .closed = true, .full = true};
  const struct {
    std::vector<TunnelLoad> tunnels;
    std::optional<size_t> picked;
  } kCases[] = {
      {{{.sessions = 3}, {.sessions = 1}, {.sessions = 1}}, 1},
      {{{.sessions = 4}, draining, {.sessions = 5}}, 0},
      {{draining, {.sessions = 1, .draining = true}, closed}, 1},
      {{closed, {.sessions = 7, .draining = true, .full = true}}, std::nullopt},
      {{{.sessions = 9999}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(PickTunnel(kCases[i].tunnels), kCases[i].picked) << "case " << i;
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
