#include "duvu/proxy/wireguard/server.h"

#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/wireguard/bind.h"
#include "duvu/proxy/wireguard/config.h"

namespace duvu::proxy::wireguard {

Result<std::shared_ptr<Server>> Server::New(const Context& ctx, const DeviceConfig& config) {
  TRY(CheckDeviceValues(config));
  auto server = std::make_shared<Server>();
  server->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  server->tunnel_ = TRY(Tunnel::New(config, std::bind_front(&Server::Accept, server.get())));

  const device::Settings settings = TRY(device::ParseSettings(CreateIPCRequest(config)));
  // A server never dials, so all that matters of a peer's endpoint is that it is well-formed.
  for (const device::PeerSettings& peer : settings.peers) {
    if (peer.endpoint_text) TRY(ParsePeerEndpoint(*peer.endpoint_text));
  }
  TRY(server->tunnel_->BuildDevice(settings));
  return server;
}

void Server::Close() {
  tunnel_.reset();
  connections_.Abort();
}

Task<Result<>> Server::Process(Context ctx, net::Network, net::Connection& conn, Dispatcher& dispatcher) {
  ctx.Inbound->Name = "wireguard";
  const RoutingInfo info{std::move(ctx), dispatcher};
  const auto endpoint = std::make_shared<NetEndpoint>(conn.RemoteAddr());
  co_return co_await endpoint->Exchange(conn, [&](ByteSpan datagram) {
    carrier_ = &info;
    if (tunnel_) tunnel_->Receive(datagram, endpoint);
    carrier_ = nullptr;
  });
}

void Server::Accept(net::ConnectionPtr conn) {
  // Connections come up only while a client's datagram is being taken in; one at any other time has no flow
  // to be routed by, and goes unforwarded.
  if (!carrier_) {
    conn->Close();
    return WriteToLog(Fail("unexpected: dispatcher == nil").AtError());
  }
  connections_.Spawn(
      ForwardConnection(session::WithOwnRecords(carrier_->Ctx), carrier_->Dispatcher, std::move(conn)));
}

Task<> Server::ForwardConnection(Context ctx, Dispatcher& dispatcher, net::ConnectionPtr conn) const {
  // The connection outlives the flow that brought it when its client moves to another address.
  const StopSource stop;
  ctx.Stop = stop.Token();
  ctx.ID = session::NewID();
  const net::Destination target = conn->LocalAddr();
  ctx.Access = Accepted(net::TCPDestination(net::kAnyIP, 0), target);
  const Result<transport::Link> link = dispatcher.Dispatch(ctx, target);
  if (!link) co_return WriteToLog(Fail("dispatch connection").Base(link.error()).AtError(), ctx);

  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(
      timer, timeouts, {*conn, *link->Writer, "failed to transport all TCP request", AfterCopy::CloseWriter},
      {*link->Reader, *conn, "failed to transport all TCP response"});
  if (relayed) co_return;
  link->Interrupt();
  WriteToLog(Fail("connection ends").Base(relayed.error()).AtDebug(), ctx);
}

}  // namespace duvu::proxy::wireguard
