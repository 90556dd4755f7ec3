#include "duvu/proxy/wireguard/client.h"

#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/wireguard/bind.h"
#include "duvu/proxy/wireguard/config.h"

namespace duvu::proxy::wireguard {

using features::dns::ErrDNSEmptyResponse;

Result<std::shared_ptr<Handler>> Handler::New(const Context& ctx, const DeviceConfig& config) {
  const std::vector<net::Address> addresses = TRY(ParseEndpoints(config));
  TRY(CheckDeviceValues(config));
  auto handler = std::make_shared<Handler>();
  core::Instance& instance = core::MustFromContext(ctx);
  handler->instance_ = &instance;
  handler->config_ = config;
  handler->policies_ = instance.GetFeature<features::policy::Manager>();
  handler->resolver_.emplace(*instance.GetFeature<features::dns::Client>(), config, addresses);
  return handler;
}

void Handler::Close() {
  closed_ = true;
  tunnel_.reset();
}

Task<Result<>> Handler::ProcessWireGuard(Dialer& dialer) {
  const auto lock = CO_TRY(co_await building_.Lock());
  if (tunnel_ || closed_) co_return {};
  LogInfo("switching dialer");
  auto tunnel = CO_TRY(Wrap(co_await MakeVirtualTun(dialer), "failed to create virtual tun interface"));
  if (!closed_) tunnel_ = std::move(tunnel);
  co_return {};
}

Task<Result<std::unique_ptr<Tunnel>>> Handler::MakeVirtualTun(Dialer& dialer) const {
  std::unique_ptr<Tunnel> tunnel = CO_TRY(Tunnel::New(config_));
  // The peers' connections serve every flow, so they carry nothing of this one's context.
  const ClientBind bind{instance_->BaseContext(), dialer, config_.reserved(),
                        std::bind_front(&Tunnel::Receive, tunnel.get())};
  device::Settings settings = CO_TRY(device::ParseSettings(CreateIPCRequest(config_)));
  for (device::PeerSettings& peer : settings.peers) {
    if (!peer.endpoint_text) continue;
    const net::Destination located = CO_TRY(co_await LocatePeer(*peer.endpoint_text));
    peer.endpoint = std::make_shared<ClientEndpoint>(located, bind);
  }
  CO_TRY(tunnel->BuildDevice(settings));
  co_return tunnel;
}

Task<Result<net::Destination>> Handler::LocatePeer(std::string endpoint) const {
  if (!net::SplitHostPort(endpoint))
    LogError("failed to split endpoint ", endpoint, " into address and port");
  const net::Destination peer = CO_TRY(ParsePeerEndpoint(endpoint));
  if (peer.Address.IsIP()) co_return peer;

  Result<net::Address> address = co_await resolver_->Pick(peer.Address.Domain());
  if (!address) {
    WriteToLog(address.error() == ErrDNSEmptyResponse
                   ? Fail("createIPCRequest empty lookup DNS")
                   : Fail("createIPCRequest failed to lookup DNS").Base(address.error()));
    address = co_await resolver_->First(peer.Address.Domain());
  }
  co_return net::UDPDestination(CO_TRY(address), peer.Port);
}

Task<Result<net::Destination>> Handler::Resolve(net::Destination target) const {
  if (target.Address.IsIP()) co_return target;
  const Result<net::Address> address = co_await resolver_->Pick(target.Address.Domain());
  if (!address && address.error() == ErrDNSEmptyResponse) co_return ErrDNSEmptyResponse;
  target.Address = CO_TRY(Wrap(address, "failed to lookup DNS"));
  co_return target;
}

Task<Result<net::ConnectionPtr>> Handler::Dial(net::Destination target) {
  const net::Destination remote = CO_TRY(co_await Resolve(target));
  if (closed_) co_return Fail("the outbound is closed");
  if (target.Network != net::Network::UDP)
    co_return Wrap(co_await tunnel_->Net().DialTCP(remote), "failed to create TCP connection");
  auto conn = CO_TRY(Wrap(tunnel_->Net().DialUDP(remote), "failed to create UDP connection"));
  co_return std::make_unique<NamedDatagrams>(std::move(conn), *resolver_, target);
}

Task<Result<>> Handler::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const net::Destination target = CO_TRY(BeginOutbound(ctx, "wireguard", "target not specified"));
  CO_TRY(co_await ProcessWireGuard(dialer));

  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  const net::ConnectionPtr conn = CO_TRY(co_await timer.CancelAfterInactivity(Dial(target)));
  const Result<> relayed = co_await Relay(timer, timeouts, Pump(*link.Reader, *conn, timer),
                                          PumpAndClose(*conn, *link.Writer, timer));
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

}  // namespace duvu::proxy::wireguard
