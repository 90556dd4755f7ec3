#include "duvu/common/net/socket/socket.h"

#include "duvu/common/task/task.h"
#include "tests/support/async_test.h"

namespace duvu::net {
namespace {

struct SocketPair : testing::Test {
  Task<Result<>> Open(Address host = kLocalHostIP) {
    listener = CO_TRY(Listen(TCPDestination(kLocalHostIP, 0)));
    client = CO_TRY(co_await Connect(TCPDestination(host, listener->LocalAddr().Port)));
    server = CO_TRY(co_await listener->Accept());
    co_return {};
  }

  std::unique_ptr<Listener> listener;
  ConnectionPtr client, server;
};

CO_TEST_F(SocketPair, CarriesMoreThanTheSystemBuffersAndThenEnds) {
  CO_VALUE_OF(co_await Open(DomainAddress("localhost")));
  EXPECT_EQ(server->RemoteAddr(), client->LocalAddr());
  Bytes sent(20 << 20), received;
  for (size_t i = 0; i < sent.size(); i += 997) sent[i] = static_cast<uint8_t>(i);
  const auto receive = [&]() -> Task<Result<>> {
    received = CO_TRY(co_await buf::ReadAllToBytes(*server));
    co_return {};
  };
  CO_VALUE_OF(co_await task::Run(client->Write(sent), client->CloseWrite(), receive()));
  EXPECT_TRUE(received == sent);
}

CO_TEST_F(SocketPair, ATimedOutReadLosesNothing) {
  CO_VALUE_OF(co_await Open());
  EXPECT_EQ((co_await server->ReadMultiBufferTimeout(1ms)).error(), buf::ReadTimeoutError);
  CO_VALUE_OF(co_await client->Write(AsBytes("late")));
  EXPECT_EQ(CO_VALUE_OF(co_await server->ReadMultiBuffer()).String(), "late");
}

CO_TEST_F(SocketPair, CloseWakesAReader) {
  CO_VALUE_OF(co_await Open());
  const auto read = [](Connection& from) -> Task<Result<>> {
    CO_TRY(co_await from.ReadMultiBuffer());
    co_return {};
  };
  EXPECT_EQ((co_await task::Run(read(*server), task::Close(*server))).error(), ErrClosedConnection);
}

CO_TEST_F(SocketPair, ARefusedConnectionNamesItsTarget) {
  CO_VALUE_OF(co_await Open());
  listener->Close();
  EXPECT_THAT(test::ErrorText(co_await Connect(listener->LocalAddr())),
              testing::StartsWith("dial tcp 127.0.0.1:"));
}

CO_TEST(UdpSocket, MarksSourcesAndDropsWhatWouldBeCut) {
  const auto server = CO_VALUE_OF(ListenUdp(UDPDestination(kLocalHostIP, 0)));
  const auto client = CO_VALUE_OF(ListenUdp(UDPDestination(kAnyIPv6, 0)));
  CO_VALUE_OF(co_await client->SendTo(Bytes(buf::kSize + 1), server->LocalAddr()));
  CO_VALUE_OF(co_await client->SendTo(Bytes(buf::kSize), server->LocalAddr()));
  const buf::Buffer datagram = CO_VALUE_OF(co_await server->Receive()).SplitFirst();
  EXPECT_EQ(datagram.Len(), buf::kSize);
  EXPECT_EQ(datagram.UDP, UDPDestination(kLocalHostIP, client->LocalAddr().Port));
}

}  // namespace
}  // namespace duvu::net
