/*
 * Checks a hub that turns datagrams from each source address into a connection of its own, and a
 * dispatcher that carries datagrams over a link and passes answers to a callback. The hub test
 * talks through loopback sockets, while the dispatcher test holds the far end of each link and
 * plays the target itself. Both rely on the sums of their clock steps, since quiet connections and
 * links are dropped and traffic keeps them alive.
 */
#include "duvu/transport/internet/udp/dispatcher.h"
#include "duvu/transport/internet/udp/hub.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet::udp {
namespace {

// A function, not a constant: on Windows the header's address may be made after this file's constants.
net::Destination AnyPort() { return net::UDPDestination(net::kLocalHostIP, 0); }

buf::Buffer Datagram(std::string_view text) { return buf::Buffer::FromBytes(AsBytes(text)); }

CO_TEST(UdpHub, KeepsSourcesApartAndForgetsQuietOnes) {
  const auto hub = CO_VALUE_OF(ListenUDP(AnyPort(), {}));
  const auto ann = CO_VALUE_OF(net::ListenUdp(AnyPort())), bob = CO_VALUE_OF(net::ListenUdp(AnyPort()));
  EXPECT_TRUE(co_await ann->SendTo(AsBytes("ann"), hub->LocalAddr()));
  const auto from_ann = CO_VALUE_OF(co_await hub->Accept());
  EXPECT_TRUE(co_await bob->SendTo(AsBytes("bob"), hub->LocalAddr()));
  const auto from_bob = CO_VALUE_OF(co_await hub->Accept());
  const auto first = CO_VALUE_OF(co_await from_ann->ReadMultiBuffer());
  EXPECT_EQ(first.String(), "ann");
  // The connection already stands for one source, so its buffers carry no address.
  EXPECT_FALSE(first.begin()->UDP);

  co_await test::AdvanceClock(100s);
  EXPECT_TRUE(co_await from_bob->Write(AsBytes("hi")));
  EXPECT_EQ(CO_VALUE_OF(co_await bob->Receive()).String(), "hi");
  co_await test::AdvanceClock(100s);
  // Ann has now been quiet for 200 s and is dropped; Bob's write at 100 s leaves him only 100 s
  // quiet, so he stays.
  EXPECT_EQ(test::ErrorText(co_await from_ann->ReadMultiBuffer()), "EOF");
  EXPECT_TRUE(co_await from_bob->Write(AsBytes("still here")));

  EXPECT_TRUE(co_await ann->SendTo(AsBytes("again"), hub->LocalAddr()));
  EXPECT_EQ(CO_VALUE_OF(co_await hub->Accept())->RemoteAddr(), ann->LocalAddr());
}

struct KeptLinks final : features::routing::Dispatcher {
  Result<Link> Dispatch(Context, const net::Destination&) override {
    auto pair = pipe::NewLinkPair();
    links.push_back(pair.Outbound);
    return pair.Inbound;
  }
  Result<> DispatchLink(Context, const net::Destination&, Link) override { return Fail("not used"); }
  std::vector<Link> links;
};

CO_TEST(UdpDispatcher, KeepsOneLinkWhileTrafficFlows) {
  const auto first = net::UDPDestination(net::kLocalHostIP, 1),
             other = net::UDPDestination(net::kLocalHostIP, 2);
  KeptLinks core;
  // Declared before the dispatcher, whose callback refers to it, so that it is destroyed after it.
  std::vector<net::Port> sources;
  Dispatcher dispatcher(core, [&](const Context&, protocol::Packet packet) -> Task<> {
    sources.push_back(packet.Source.Port);
    co_return;
  });
  // The sends span 250 s, but no gap exceeds 50 s, so the link lasts. The change of destination
  // after the first send doesn't open another.
  for (int i = 0; i < 5; ++i) {
    co_await dispatcher.Dispatch({}, i == 0 ? first : other, Datagram("one way"));
    co_await test::AdvanceClock(50s);
  }
  CO_ASSERT(core.links.size() == 1);

  buf::MultiBuffer answers(Datagram("a"));
  // Only "b" names its source. "a" is taken to come from the link's first destination, port 1, and
  // "c" follows "b" to port 2, which gives 1, 2, 2.
  answers.Append(Datagram("b")).UDP = other;
  answers.Append(Datagram("c"));
  EXPECT_TRUE(co_await core.links[0].Writer->WriteMultiBuffer(std::move(answers)));
  co_await test::AdvanceClock(121s);
  EXPECT_THAT(sources, testing::ElementsAre(1, 2, 2));

  // After 121 s without traffic the link is closed, so the next dispatch has to open a second one.
  EXPECT_FALSE(co_await core.links[0].Writer->Write(AsBytes("late")));
  co_await dispatcher.Dispatch({}, first, Datagram("anew"));
  EXPECT_EQ(core.links.size(), 2u);
}

}  // namespace
}  // namespace duvu::transport::internet::udp
