#include "duvu/proxy/http/tunnel.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/http2/server.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/protocol/tls/cert/cert.h"
#include "duvu/common/secure/client.h"
#include "duvu/common/secure/identity.h"
#include "duvu/common/secure/server.h"
#include "tests/support/async_test.h"

namespace duvu::proxy::http {
namespace {

namespace cert = protocol::tls::cert;
using test::ErrorText;
using testing::HasSubstr;

// An HTTP/2 proxy behind TLS. It echoes every tunnel but refuses those to port 9, and counts the connections
// dialled to it and those still open.
struct Proxy final : Dialer {
  Task<Result<net::ConnectionPtr>> Dial(Context, net::Destination) override {
    ++dialled;
    net::ConnectionPtr near = CO_TRY(co_await net::Connect(listener->LocalAddr()));
    net::ConnectionPtr far = server.Accept(CO_TRY(co_await listener->Accept()));
    ++open;
    serving.Spawn([this, far = std::move(far)]() mutable -> Task<> {
      (void)co_await http2::Serve(std::move(far), Grant);
      --open;
    });
    co_return CO_TRY(co_await client.Connect(std::move(near), "proxy.test", {"h2"}));
  }
  std::optional<net::Address> Address() const override { return std::nullopt; }

  static Task<> Grant(http2::StreamPtr stream) {
    if (stream->Request().authority.ends_with(":9")) {
      stream->Respond({.status = 502}, http2::Body::kNone);
      co_return;
    }
    stream->Respond({});
    (void)co_await buf::Copy(*stream, *stream);
  }

  cert::Certificate authority =
      cert::MustGenerate(nullptr, {.authority = true, .key_usage = cert::kCertSign});
  cert::Certificate leaf = cert::MustGenerate(&authority, {.dns_names = {"proxy.test"}});
  secure::Server server = Must(secure::Server::New(
      {.alpn = {"h2"},
       .select_identity = [identity = Must(secure::Identity::FromDer({leaf.certificate}, leaf.private_key))](
                              std::string_view) { return identity; }}));
  secure::Client client =
      Must(secure::Client::New({.trust = {.system_roots = false, .roots = {authority.certificate}}}));
  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  int dialled = 0;
  int open = 0;
  TaskGroup serving;
};

struct Tunnels : testing::Test {
  Task<Result<net::ConnectionPtr>> Open(TunnelOpener& opener, std::string target = "a.test:80") {
    co_return co_await opener.Open({}, proxy, server, {.Target = std::move(target)});
  }

  static Task<bool> Echoes(net::Connection& tunnel) {
    if (!co_await tunnel.Write(AsBytes("ping"))) co_return false;
    const auto back = co_await tunnel.ReadMultiBuffer();
    co_return back && back->String() == "ping";
  }

  Proxy proxy;
  const net::Destination server = net::TCPDestination(net::kLocalHostIP, 1);
};

CO_TEST_F(Tunnels, EachOpenerHasItsOwnConnectionAndClosesIt) {
  TunnelOpener first, second;
  net::ConnectionPtr a = CO_VALUE_OF(co_await Open(first));
  net::ConnectionPtr b = CO_VALUE_OF(co_await Open(first));
  net::ConnectionPtr c = CO_VALUE_OF(co_await Open(second));
  EXPECT_EQ(proxy.dialled, 2);
  for (net::ConnectionPtr* tunnel : {&a, &b, &c}) EXPECT_TRUE(co_await Echoes(**tunnel));

  first.Close();
  EXPECT_TRUE(co_await test::Eventually([&] { return proxy.open == 1; }));
  EXPECT_FALSE(co_await Echoes(*a));
  EXPECT_TRUE(co_await Echoes(*c));
  // Kept for the next tunnel, until its opener closes.
  c.reset();
  co_await test::Settle();
  EXPECT_EQ(proxy.open, 1);
  second.Close();
  EXPECT_TRUE(co_await test::Eventually([&] { return proxy.open == 0; }));
}

CO_TEST_F(Tunnels, AReplacedConnectionLastsAsLongAsItsTunnels) {
  TunnelOpener opener;
  std::vector<net::ConnectionPtr> early;
  while (proxy.dialled < 2) early.push_back(CO_VALUE_OF(co_await Open(opener)));
  const net::ConnectionPtr late = std::move(early.back());
  early.pop_back();
  EXPECT_EQ(early.size(), 256);
  EXPECT_TRUE(co_await Echoes(*early.front()));
  early.resize(1);
  co_await test::Settle();
  EXPECT_EQ(proxy.open, 2);
  EXPECT_TRUE(co_await Echoes(*early.front()));

  early.clear();
  EXPECT_TRUE(co_await test::Eventually([&] { return proxy.open == 1; }));
  EXPECT_TRUE(co_await Echoes(*late));
  opener.Close();
}

CO_TEST_F(Tunnels, ARefusalEndsOnlyItsOwnStreamAndSaysWhy) {
  TunnelOpener opener;
  const net::ConnectionPtr lasting = CO_VALUE_OF(co_await Open(opener));
  EXPECT_THAT(ErrorText(co_await Open(opener, "a.test:9")),
              HasSubstr("Proxy responded with non 200 code: 502 Bad Gateway"));
  EXPECT_TRUE(co_await Echoes(*lasting));
  EXPECT_EQ(proxy.dialled, 1);
  opener.Close();
}

}  // namespace
}  // namespace duvu::proxy::http
