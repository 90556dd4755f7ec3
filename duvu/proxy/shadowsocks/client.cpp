#include "duvu/proxy/shadowsocks/client.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/buf/buffered_writer.h"
#include "duvu/common/buf/copy.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/server_accounts.h"
#include "duvu/proxy/shadowsocks/protocol.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::shadowsocks {
namespace {

constexpr Duration kFirstPayloadWait = 100ms;

// Salt, target and the first data leave together, unless the data takes longer than a moment.
Task<Result<>> SendStream(const MemoryAccount& account, const net::Destination& target, buf::Reader& from,
                          net::Connection& conn, signal::ActivityTimer& timer) {
  buf::BufferedWriter out(conn);
  const auto body = CO_TRY(Wrap(co_await WriteTCPRequest(account, target, out), "failed to write request"));
  auto first = co_await buf::ReadEarlyData(from, kFirstPayloadWait);
  if (!first) co_return Fail("failed to write A request payload").Base(first.error()).AtWarning();
  if (const Result<> sent = co_await body->WriteMultiBuffer(std::move(*first)); !sent)
    co_return Fail("failed to write A request payload").Base(sent.error()).AtWarning();
  CO_TRY(Wrap(co_await out.SetBuffered(false), "failed to write request"));
  co_return co_await Pump(from, *body, timer);
}

Task<Result<>> ReceiveStream(const MemoryAccount& account, net::Connection& conn, buf::Writer& to,
                             signal::ActivityTimer& timer) {
  buf::BufferedReader in(conn);
  const auto body = CO_TRY(co_await ReadTCPResponse(account, in));
  co_return co_await PumpAndClose(*body, to, timer);
}

}  // namespace

Result<std::shared_ptr<Client>> Client::New(const Context& ctx, const ClientConfig& config) {
  auto client = std::make_shared<Client>();
  client->servers_ = TRY(NewServerListOfOutbound<MemoryAccount>(config.server()));
  client->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  return client;
}

Task<Result<>> Client::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const net::Destination target = CO_TRY(BeginOutbound(ctx, "shadowsocks", "target not specified"));
  const auto dialled = CO_TRY(co_await ReachServer(ctx, target, servers_, dialer, 100ms, target.Network));
  net::Connection& conn = *dialled.Conn;
  Defer close([&] { conn.Close(); });

  const protocol::UserPtr user = dialled.Server->PickUser();
  const MemoryAccount* account = user ? user->AccountAs<MemoryAccount>() : nullptr;
  if (!account) co_return Fail("user account is not valid");

  const features::policy::Timeout timeouts = policies_->ForLevel(user->Level).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  if (target.Network == net::Network::UDP) {
    PacketWriter to_server(ctx, *account, target, conn);
    PacketReader from_server(ctx, user, conn);
    co_return Wrap(
        co_await Relay(timer, timeouts,
                       Described(Pump(*link.Reader, to_server, timer), "failed to transport all UDP request"),
                       Described(PumpAndClose(from_server, *link.Writer, timer),
                                 "failed to transport all UDP response")),
        "connection ends");
  }
  co_return Wrap(co_await Relay(timer, timeouts, SendStream(*account, target, *link.Reader, conn, timer),
                                ReceiveStream(*account, conn, *link.Writer, timer)),
                 "connection ends");
}

}  // namespace duvu::proxy::shadowsocks
