#include "duvu/common/async/cancel.h"
#include "duvu/common/registry.h"
#include "duvu/features/routing/dispatcher.h"
#include "duvu/proxy/dokodemo/config.pb.h"
#include "duvu/proxy/proxy.h"
#include "duvu/transport/pipe/pipe.h"
#include "tests/support/async_test.h"
#include "tests/support/core/instance.h"

namespace duvu::proxy::dokodemo {
namespace {

// Keeps both sides of the link that it hands out, so that only the inbound's own act ends it.
struct KeepingDispatcher final : features::routing::Dispatcher {
  Result<transport::Link> Dispatch(Context, const net::Destination&) override {
    last = transport::pipe::NewLinkPair();
    return last.Inbound;
  }
  Result<> DispatchLink(Context, const net::Destination&, transport::Link) override { return {}; }
  transport::pipe::LinkPair last;
};

struct Silent final : net::Connection {
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { co_return ErrEOF; }
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer) override { co_return {}; }
  void Close() override {}
  net::Destination LocalAddr() const override { return {}; }
  net::Destination RemoteAddr() const override { return net::UDPDestination(net::kLocalHostIP, 5353); }
};

// Answers for a target that the datagrams were redirected from would need that target's address.
CO_TEST(DokodemoDoor, EndsTheLinkOfDatagramsThatItCannotAnswer) {
  const auto instance = CO_VALUE_OF(test::StartInstance("{}"));
  Config config;
  config.set_follow_redirect(true);
  config.add_networks(::duvu::common::net::UDP);
  Context ctx{.Instance = instance.get()};
  const auto door = std::dynamic_pointer_cast<Inbound>(CO_VALUE_OF(CreateObject(ctx, config)));
  EXPECT_TRUE(door);
  if (!door) co_return;

  ctx.Inbound = std::make_shared<session::Inbound>();
  ctx.Outbound = std::make_shared<session::Outbound>(
      session::Outbound{.Target = net::UDPDestination(net::ParseAddress("192.0.2.7"), 53)});
  ctx.Content = std::make_shared<session::Content>();
  KeepingDispatcher dispatcher;
  Silent conn;
  EXPECT_EQ(test::ErrorText(co_await door->Process(ctx, net::Network::UDP, conn, dispatcher)),
            "proxy/dokodemo: fake: !linux");
  EXPECT_EQ((co_await WithTimeout(1s, dispatcher.last.Outbound.Reader->ReadMultiBuffer())).error(),
            ErrClosedPipe);
  EXPECT_EQ((co_await dispatcher.last.Outbound.Writer->Write(AsBytes("late"))).error(), ErrClosedPipe);
}

}  // namespace
}  // namespace duvu::proxy::dokodemo
