#include "duvu/common/xudp/globalid/global_id.h"

#include "duvu/common/crypto/blake3.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/platform/platform.h"
#include "tests/support/async_test.h"

namespace duvu::xudp {
namespace {

Context Flow(std::string inbound, net::Destination source, bool cone = true) {
  Context ctx{.Cone = cone};
  ctx.Inbound =
      std::make_shared<session::Inbound>(session::Inbound{.Source = source, .Name = std::move(inbound)});
  return ctx;
}

net::Destination Udp(net::Port port) { return net::UDPDestination(net::ParseAddress("10.0.0.1"), port); }

TEST(GlobalID, NamesOnlyTheUdpFlowsOfInboundsThatKeepOneFlowPerSource) {
  const std::pair<Context, bool> kCases[] = {
      {Flow("socks", Udp(1000)), true},
      {Flow("dokodemo-door", Udp(1000)), true},
      {Flow("shadowsocks", Udp(1000)), true},
      {Flow("socks", Udp(1000), false), false},
      {Flow("socks", net::TCPDestination(net::ParseAddress("10.0.0.1"), 1000)), false},
      {Flow("vless", Udp(1000)), false},
      {{.Cone = true}, false},
  };
  for (const auto& [ctx, named] : kCases) {
    EXPECT_EQ(GetGlobalID(ctx) != GlobalID{}, named) << (ctx.Inbound ? ctx.Inbound->Name : "no inbound");
  }
}

TEST(GlobalID, IsTheSameForOneSourceAndDiffersBetweenSources) {
  EXPECT_EQ(GetGlobalID(Flow("socks", Udp(1000))), GetGlobalID(Flow("socks", Udp(1000))));
  EXPECT_NE(GetGlobalID(Flow("socks", Udp(1000))), GetGlobalID(Flow("socks", Udp(1001))));
  // The hash is of the source alone.
  EXPECT_EQ(GetGlobalID(Flow("socks", Udp(1000))), GetGlobalID(Flow("dokodemo-door", Udp(1000))));
}

// In a process of its own, since the key is read once.
TEST(GlobalIDDeathTest, AConfiguredKeyThatIsNot32BytesEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string kKey31 = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";  // 42 characters, 31 bytes
  EXPECT_EXIT(
      {
        platform::OverrideEnv("duvu.xudp.basekey", kKey31);
        LoadSettings();
      },
      testing::ExitedWithCode(EXIT_FAILURE), "BaseKey must be 32 bytes\\): +len 31");
}

TEST(GlobalIDDeathTest, AConfiguredKeyIsTheOneEveryProcessUses) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes key(32, 7);
  GlobalID expected{};
  crypto::Blake3Keyed(expected, key, AsBytes("udp:10.0.0.1:1000"));
  EXPECT_EXIT(
      {
        platform::OverrideEnv("duvu.xudp.basekey", encoding::EncodeBase64(key, encoding::Base64::kRawUrl));
        std::fputs(encoding::EncodeHex(GetGlobalID(Flow("socks", Udp(1000)))).c_str(), stderr);
        std::_Exit(EXIT_SUCCESS);
      },
      testing::ExitedWithCode(EXIT_SUCCESS), "^" + encoding::EncodeHex(expected) + "$");
}

}  // namespace
}  // namespace duvu::xudp
