#include "duvu/common/net/socket/socket.h"
#include "duvu/features/inbound/inbound.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/features/stats/stats.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::app::proxyman {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A core whose inbound "in" passes everything on to the target through the outbound "out".
Result<std::unique_ptr<core::Instance>> StartForwarder(const net::Destination& target,
                                                       std::string_view ports = R"("port": "0")") {
  return test::StartInstance(Concat(R"({
    "stats": {},
    "policy": {"levels": {"0": {"connIdle": 10000}},
               "system": {"statsInboundUplink": true, "statsInboundDownlink": true,
                          "statsOutboundUplink": true, "statsOutboundDownlink": true}},
    "outbounds": [{"tag": "out", "protocol": "freedom"}],
    "inbounds": [{"tag": "in", "protocol": "dokodemo-door", "listen": "localhost", )",
                                    ports, R"(, "settings": {"address": "127.0.0.1", "port": )", target.Port,
                                    R"(, "network": ")", net::SystemString(target.Network), R"("}}]})"));
}

// The inbound's uplink and downlink, and then the outbound's.
std::vector<int64_t> Counts(const core::Instance& instance) {
  std::vector<int64_t> counts;
  for (const char* handler : {"inbound>>>in", "outbound>>>out"}) {
    for (const char* direction : {"uplink", "downlink"}) {
      const std::string name = Concat(handler, ">>>traffic>>>", direction);
      counts.push_back(instance.GetFeature<features::stats::Manager>()->GetCounter(name)->Value());
    }
  }
  return counts;
}

CO_TEST(Handlers, CountAStreamAndDropItWhenRemoved) {
  const auto server = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const auto instance = CO_VALUE_OF(StartForwarder(server->LocalAddr()));
  const net::Destination entry = test::InboundAddress(*instance, "in");
  const auto client = CO_VALUE_OF(co_await net::Connect(entry));
  EXPECT_TRUE(co_await client->Write(AsBytes("up")));
  const auto served = CO_VALUE_OF(co_await server->Accept());
  EXPECT_TRUE(co_await served->ReadMultiBuffer());
  EXPECT_TRUE(co_await served->Write(AsBytes("down")));
  EXPECT_TRUE(co_await client->ReadMultiBuffer());
  EXPECT_THAT(Counts(*instance), ElementsAre(2, 4, 2, 4));

  EXPECT_TRUE(instance->GetFeature<features::inbound::Manager>()->RemoveHandler("in"));
  EXPECT_FALSE(co_await client->ReadMultiBuffer());
  EXPECT_FALSE(co_await served->ReadMultiBuffer());
  EXPECT_FALSE(co_await net::Connect(entry));
}

CO_TEST(Handlers, CountDatagrams) {
  const auto server = CO_VALUE_OF(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
  const auto client = CO_VALUE_OF(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
  const auto instance = CO_VALUE_OF(StartForwarder(server->LocalAddr()));
  EXPECT_TRUE(
      co_await client->SendTo(AsBytes("up"), test::InboundAddress(*instance, "in", net::Network::UDP)));
  const auto question = CO_VALUE_OF(co_await server->Receive());
  EXPECT_TRUE(co_await server->SendTo(AsBytes("down"), *question.begin()->UDP));
  EXPECT_EQ(CO_VALUE_OF(co_await client->Receive()).String(), "down");
  EXPECT_THAT(Counts(*instance), ElementsAre(2, 4, 2, 4));
}

CO_TEST(Handlers, ADynamicInboundMovesOnWithoutCuttingConnections) {
  const auto server = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const auto instance = CO_VALUE_OF(StartForwarder(
      server->LocalAddr(),
      R"("port": "30100-31100", "allocate": {"strategy": "random", "concurrency": 1, "refresh": 4})"));
  const auto handler = CO_VALUE_OF(instance->GetFeature<features::inbound::Manager>()->GetHandler("in"));
  const net::Destination first = test::InboundAddress(*instance, "in");
  co_await test::AdvanceClock(90s);
  EXPECT_EQ(handler->GetRandomInboundProxy().AvailableMinutes, 3);

  co_await test::AdvanceClock(3min);
  EXPECT_NE(test::InboundAddress(*instance, "in"), first);
  const auto client = CO_VALUE_OF(co_await net::Connect(first));
  const auto served = CO_VALUE_OF(co_await server->Accept());
  EXPECT_TRUE(co_await served->Write(AsBytes("before")));
  EXPECT_TRUE(co_await client->ReadMultiBuffer());

  co_await test::AdvanceClock(4min);
  // The closed port may just have been drawn again.
  if (test::InboundAddress(*instance, "in") != first) EXPECT_FALSE(co_await net::Connect(first));
  EXPECT_TRUE(co_await served->Write(AsBytes("after")));
  EXPECT_EQ(CO_VALUE_OF(co_await client->ReadMultiBuffer()).String(), "after");
}

TEST(OutboundManager, KeepsHandlersByTag) {
  const auto instance = VALUE_OF(test::NewInstance(R"({"outbounds": [
    {"tag": "node-b", "protocol": "freedom"}, {"protocol": "freedom"}, {"protocol": "freedom"},
    {"tag": "node-a", "protocol": "freedom"}, {"tag": "direct", "protocol": "freedom"}]})"));
  auto& manager = *instance->GetFeature<features::outbound::Manager>();
  EXPECT_EQ(manager.GetDefaultHandler()->Tag(), "node-b");
  EXPECT_THAT(manager.Select({"node", "node-a"}), ElementsAre("node-a", "node-b"));
  EXPECT_THAT(test::ErrorText(manager.AddHandler(manager.GetHandler("direct"))),
              HasSubstr("app/proxyman/outbound: existing tag found: direct"));

  EXPECT_FALSE(manager.RemoveHandler(""));
  EXPECT_TRUE(manager.RemoveHandler("node-b"));
  EXPECT_FALSE(manager.GetDefaultHandler());
  EXPECT_THAT(manager.Select({""}), ElementsAre("direct", "node-a"));
}

}  // namespace
}  // namespace duvu::app::proxyman
