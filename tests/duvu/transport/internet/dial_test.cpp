/*
 * Covers the steps around an outgoing connection: the controllers that are shown each new socket,
 * the choice between a name and its address, and the hooks that release pooled connections.
 * Controllers are shared by the whole process, so the first test ends by replacing the dialer,
 * which clears them for later tests.
 */
#include "duvu/transport/internet/domain_strategy.h"
#include "duvu/transport/internet/release.h"
#include "duvu/transport/internet/system_dialer.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet {
namespace {

using testing::ElementsAre;

CO_TEST(SystemDialer, OffersTcpSocketsToItsControllersUntilItIsReplaced) {
  const auto listener = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  const net::Destination target = listener->LocalAddr();
  std::vector<std::string> seen;
  EXPECT_FALSE(RegisterDialerController(nullptr));
  // This controller fails, yet the dial must succeed and the next controller must still be called.
  EXPECT_TRUE(RegisterDialerController([](auto, auto, auto) -> Result<> { return Fail("not today"); }));
  EXPECT_TRUE(RegisterDialerController([&](auto network, auto address, auto) -> Result<> {
    seen.push_back(Concat(network, " ", address));
    return {};
  }));

  EXPECT_TRUE(co_await DialSystem({}, target));
  EXPECT_TRUE(co_await DialSystem({}, net::UDPDestination(net::kLocalHostIP, 9)));
  UseAlternativeSystemDialer(nullptr);
  EXPECT_TRUE(co_await DialSystem({}, target));
  // Three dials leave one entry: the UDP one is not offered, and the last comes after the
  // controllers were dropped.
  EXPECT_THAT(seen, ElementsAre("tcp " + target.NetAddr()));
}

CO_TEST(SystemDialer, AStaleMarkDoesNotDivertADatagram) {
  const auto server = CO_VALUE_OF(net::ListenUdp(net::UDPDestination(net::kLocalHostIP, 0)));
  const auto connection = CO_VALUE_OF(co_await DialSystem({}, server->LocalAddr()));
  auto datagram = buf::Buffer::FromBytes(AsBytes("sealed"));
  // Points at port 9, while the connection was dialled to the server; the datagram must follow the
  // connection.
  datagram.UDP = net::UDPDestination(net::kLocalHostIP, 9);
  EXPECT_TRUE(co_await connection->WriteMultiBuffer(std::move(datagram)));
  EXPECT_EQ(CO_VALUE_OF(co_await WithTimeout(30s, server->Receive())).String(), "sealed");
}

struct OnlyIPv6 final : features::dns::Client {
  Task<Result<std::vector<net::Address>>> LookupIP(std::string, features::dns::IPOption option) override {
    if (!option.IPv6Enable) co_return features::dns::ErrDNSEmptyResponse;
    co_return std::vector{net::kLocalHostIPv6};
  }
};

CO_TEST(ResolveStrategy, PrefersFallsBackAndForces) {
  const std::string name = "example.com", ip = "[::1]", none = "empty response";
  // Indexed by strategy number. The name means it was left unresolved: number 2 finds no IPv4
  // address and falls back to it, where number 7 fails. With an IPv4 local address only IPv4 will
  // do, so 0 to 5 keep the name and 6 to 10 fail.
  const std::string anywhere[] = {name, ip, name, ip, ip, ip, ip, none, ip, ip, ip};
  OnlyIPv6 dns;
  const auto apply = [&](int number, std::optional<net::Address> local) -> Task<std::string> {
    const auto dialled = co_await Must(ResolveStrategy::FromNumber(number))
                             .Apply({}, dns, net::TCPDestination(net::DomainAddress(name), 1), local);
    co_return dialled ? dialled->Address.String() : dialled.error().String();
  };
  for (int number = 0; number <= 10; ++number) {
    EXPECT_EQ(co_await apply(number, std::nullopt), anywhere[number]) << number;
    EXPECT_EQ(co_await apply(number, net::kLocalHostIP), number <= 5 ? name : none) << number;
  }
  EXPECT_FALSE(ResolveStrategy::FromNumber(11));
}

TEST(ReleaserDialerConns, ReachesOnlyLivingDialers) {
  int released = 0;
  const ReleaseHook living([&] { released += 1; });
  {
    // Its scope ends before the release, so a total of 11 would mean that a dead hook was called.
    const ReleaseHook gone([&] { released += 10; });
  }
  ReleaserDialerConns();
  EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace duvu::transport::internet
