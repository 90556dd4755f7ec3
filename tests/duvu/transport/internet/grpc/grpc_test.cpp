/*
 * Runs gRPC streams between a real listener and dialer on loopback, with Connect returning both
 * ends of a new stream. The tests tell shared connections from new ones by the remote address that
 * the accepting end sees.
 */
#include "duvu/transport/internet/grpc/grpc.h"

#include "duvu/transport/internet/release.h"
#include "duvu/transport/internet/transport.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet::grpc {
namespace {

struct GrpcTransport : testing::Test {
  static void SetUpTestSuite() { Register(); }

  struct Ends {
    net::ConnectionPtr near, far;
  };

  Task<Ends> Connect() {
    auto near = Must(co_await dialer->Dial({}, listener->LocalAddr()));
    co_return Ends{std::move(near), Must(co_await listener->Accept())};
  }

  // Must stay ahead of the listener and the dialer, which are initialised from it in order of
  // declaration.
  const MemoryStreamConfig stream{.ProtocolName = "grpc"};
  ListenerPtr listener = Must(Listen(net::TCPDestination(net::kLocalHostIP, 0), stream));
  std::unique_ptr<StreamDialer> dialer = Must(NewStreamDialer(stream));
};

CO_TEST_F(GrpcTransport, SharesAConnectionUntilItIsReleased) {
  const Ends first = co_await Connect(), second = co_await Connect();
  // Equal addresses include equal client ports, so both streams run over one TCP connection.
  EXPECT_EQ(first.far->RemoteAddr(), second.far->RemoteAddr());

  ReleaserDialerConns();
  EXPECT_FALSE(co_await first.near->Write(AsBytes("late")));
  EXPECT_FALSE(co_await buf::ReadFrom(*second.far));
  EXPECT_NE((co_await Connect()).far->RemoteAddr(), first.far->RemoteAddr());
}

CO_TEST_F(GrpcTransport, WhatIsWrittenBeforeClosingArrivesWithACleanEnd) {
  const Bytes data(500'000, 7);
  Ends up = co_await Connect(), down = co_await Connect();
  // The streams must go on without their dialer, and each writer is destroyed before its reader
  // starts.
  dialer.reset();
  CO_VALUE_OF(co_await up.near->Write(data));
  up.near.reset();
  CO_VALUE_OF(co_await down.far->Write(data));
  down.far.reset();
  EXPECT_TRUE(CO_VALUE_OF(co_await buf::ReadAllToBytes(*up.far)) == data);
  EXPECT_TRUE(CO_VALUE_OF(co_await buf::ReadAllToBytes(*down.near)) == data);
}

}  // namespace
}  // namespace duvu::transport::internet::grpc
