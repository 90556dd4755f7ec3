#include "duvu/proxy/trojan/client.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/buf/header_writer.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/server_accounts.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/trojan/wire.h"

namespace duvu::proxy::trojan {
namespace {

constexpr Duration kFirstPayloadWait = 100ms;

// `body` is `header` or writes through it.
Task<Result<>> Send(buf::Reader& from, buf::Writer& body, buf::HeaderWriter& header,
                    signal::ActivityTimer& timer) {
  auto first = co_await buf::ReadEarlyData(from, kFirstPayloadWait);
  if (!first) co_return Fail("failed to write A request payload").Base(first.error()).AtWarning();
  if (!first->IsEmpty()) {
    if (const Result<> sent = co_await body.WriteMultiBuffer(std::move(*first)); !sent)
      co_return Fail("failed to flush payload").Base(sent.error()).AtWarning();
  }
  if (const Result<> sent = co_await header.Flush(); !sent)
    co_return Fail("failed to write request header").Base(sent.error()).AtWarning();
  co_return Wrap(co_await Pump(from, body, timer), "failed to transfer request payload");
}

}  // namespace

Result<std::shared_ptr<Client>> Client::New(const Context& ctx, const ClientConfig& config) {
  auto client = std::make_shared<Client>();
  client->servers_ = TRY(NewServerListOfOutbound<MemoryAccount>(config.server()));
  client->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  return client;
}

Task<Result<>> Client::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const net::Destination target = CO_TRY(BeginOutbound(ctx, "trojan", "target not specified"));
  const auto dialled = CO_TRY(co_await ReachServer(ctx, target, servers_, dialer));

  const protocol::UserPtr user = dialled.Server->PickUser();
  const auto header = EncodeHeader(*user->AccountAs<MemoryAccount>(), target);
  if (!header) co_return Fail("failed to write request header").Base(header.error()).AtWarning();

  buf::BufferedReader in(*dialled.Conn);
  buf::HeaderWriter out(*dialled.Conn, *header);
  PacketReader packets_in(in);
  PacketWriter packets_out(out, target);
  const bool udp = target.Network == net::Network::UDP;
  buf::Reader& from_server = udp ? static_cast<buf::Reader&>(packets_in) : *dialled.Conn;
  buf::Writer& to_server = udp ? static_cast<buf::Writer&>(packets_out) : out;

  const features::policy::Timeout timeouts = policies_->ForLevel(user->Level).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, timeouts, Send(*link.Reader, to_server, out, timer),
                                PumpAndClose(from_server, *link.Writer, timer)),
                 "connection ends");
}

}  // namespace duvu::proxy::trojan
