// A TCP/IP stack whose link is a WireGuard device. All of the device's endpoints are NetEndpoints.
//
// Destroying the tunnel makes its connections fail, and sends nothing more.
#pragma once

#include "duvu/proxy/wireguard/device/device.h"
#include "netstack/stack.h"

namespace duvu::proxy::wireguard {

class DeviceConfig;

class Tunnel final : private device::Host {
 public:
  // With `accept`, it takes the connections that peers open, to whatever address.
  static Result<std::unique_ptr<Tunnel>> New(const DeviceConfig& config, netstack::Acceptor accept = nullptr);
  ~Tunnel() override;

  // Until then, packets are dropped.
  Result<> BuildDevice(const device::Settings& settings);

  // Takes a datagram from the network, and overwrites it.
  void Receive(ByteSpan datagram, const device::EndpointPtr& from);
  netstack::Stack& Net() { return *stack_; }

 private:
  void SendPacket(ByteView packet);

  TimePoint Now() const override { return duvu::Now(); }
  std::chrono::system_clock::time_point WallNow() const override { return duvu::WallNow(); }
  void WakeAt(TimePoint when) override { timer_.StartAt(when); }
  void Send(ByteSpan datagram, const device::EndpointPtr& to) override;
  void Trace(std::string_view line) override;

  size_t mtu_ = 0;
  std::unique_ptr<netstack::Stack> stack_;
  std::optional<device::Device> device_;
  Timer timer_{[this] { device_->RunTimers(); }};
};

}  // namespace duvu::proxy::wireguard
