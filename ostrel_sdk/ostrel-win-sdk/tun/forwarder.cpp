#include "ostrel_sdk/ostrel-win-sdk/tun/forwarder.h"

#include "ostrel_sdk/ostrel-win-sdk/tun/socks_relay.h"

namespace ostrel {
namespace {

// The other end is on this machine, so a small window is enough for any speed.
constexpr size_t kWindow = 512 << 10;
constexpr int kPacketsPerTurn = 64;

}  // namespace

Result<std::unique_ptr<Forwarder>> Forwarder::Start(TunDevice& device, net::Port socks_port,
                                                    std::string_view log_level) {
  auto forwarder = std::make_unique<Forwarder>();
  Forwarder& self = *forwarder;
  self.logs_connections_ = log_level == "debug" || log_level == "info";
  self.logs_failures_ = self.logs_connections_ || log_level == "warn" || log_level == "warning";
  self.proxy_ = net::TCPDestination(net::kLocalHostIP, socks_port);
  self.stack_ = TRY(netstack::Stack::New({
      .Mtu = TunDevice::kMtu,
      .Window = kWindow,
      .Output = [&device](ByteView packet) { device.Write(packet); },
      .Accept =
          [&self](net::ConnectionPtr client) { self.connections_.Spawn(self.Forward(std::move(client))); },
      .Flows = netstack::UdpFlows::PerSource,
      // The stack would accept a program's IPv6 connection before the node is asked, and the node may well
      // have no IPv6; a refusal at once sends the program to IPv4, which the node carries.
      .RefuseIPv6 = true,
  }));
  self.reader_.Spawn(self.ReadPackets(device));
  return forwarder;
}

Task<> Forwarder::ReadPackets(TunDevice& device) {
  for (int streak = 0;;) {
    const Result<ByteView> packet = device.Read();
    if (!packet) co_return log_("ReadPackets() failed, error:\"{}\"", packet.error());
    const bool drained = packet->empty();
    if (!drained) stack_->Input(*packet);
    if (!drained && ++streak < kPacketsPerTurn) continue;
    streak = 0;
    if (drained ? !co_await device.WaitReadable() : !co_await YieldTurn()) co_return;
  }
}

Task<> Forwarder::Forward(net::ConnectionPtr client) {
  const net::Destination target = client->LocalAddr();
  if (logs_connections_) log_("Forward() {} to {}", client->RemoteAddr().NetAddr(), target.String());
  const auto relay = target.Network == net::Network::TCP ? RelayStream : RelayDatagrams;
  if (const Result<> relayed = co_await relay(*client, proxy_); !relayed) {
    client->Interrupt();
    if (logs_failures_) log_("Forward() to {} failed, error:\"{}\"", target.String(), relayed.error());
  }
}

}  // namespace ostrel
