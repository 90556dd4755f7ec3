/*
 * Joins the IP stack to the WireGuard device in both directions. Receive decrypts a datagram in
 * place and feeds the packet to the stack; SendPacket, the stack's output, seals a packet in a
 * fresh buffer and sends it to the endpoint that the device gives. New makes the stack, and
 * BuildDevice later adds the device, once, so both paths first check that it exists.
 */
#include "duvu/proxy/wireguard/tunnel.h"

#include <algorithm>

#include "duvu/proxy/wireguard/bind.h"
#include "duvu/proxy/wireguard/config.h"
#include "duvu/proxy/wireguard/config.pb.h"

namespace duvu::proxy::wireguard {
namespace {

using device::Device;

// A sealed packet must fit into one buffer.
constexpr int32_t kMostMtu = buf::kSize - Device::kHeadroom - Device::kTailroom;

void SendTo(const device::EndpointPtr& to, buf::Buffer datagram) {
  static_cast<NetEndpoint&>(*to).Send(std::move(datagram));
}

}  // namespace

Result<std::unique_ptr<Tunnel>> Tunnel::New(const DeviceConfig& config, netstack::Acceptor accept) {
  if (config.kernel_mode()) return Fail("kernelMode is not implemented: the tunnel runs only in user space");
  auto tunnel = std::make_unique<Tunnel>();
  // The lower bound matters as well: a negative value would become a huge size_t.
  tunnel->mtu_ = std::clamp(config.mtu(), 0, kMostMtu);
  // The stack is given a bare pointer to the tunnel. It stays good when the unique_ptr is
  // returned, since the object itself does not move.
  tunnel->stack_ = TRY(netstack::Stack::New({.Mtu = tunnel->mtu_,
                                             .Addresses = TRY(ParseEndpoints(config)),
                                             .Output = std::bind_front(&Tunnel::SendPacket, tunnel.get()),
                                             .Accept = std::move(accept)}));
  return tunnel;
}

// The stack's last resets must find the device gone.
Tunnel::~Tunnel() {
  // From here on SendPacket finds no device, and drops what the stack still puts out.
  device_.reset();
  stack_.reset();
}

Result<> Tunnel::BuildDevice(const device::Settings& settings) {
  if (device_) return Fail("device is already initialized");
  device_.emplace(settings, mtu_, static_cast<Host&>(*this));
  device_->Up();
  return {};
}

void Tunnel::Receive(ByteSpan datagram, const device::EndpointPtr& from) {
  if (device_) stack_->Input(device_->Decrypt(datagram, from));
}

void Tunnel::SendPacket(ByteView packet) {
  if (!device_) return;
  buf::Buffer datagram;
  // The headroom leaves space for the header before the packet, so that it can be sealed where it
  // lies.
  std::ranges::copy(packet, datagram.Room().begin() + Device::kHeadroom);
  if (const auto sealed = device_->Encrypt(datagram.Room(), packet.size())) {
    datagram.Extend(sealed->bytes.size());
    SendTo(sealed->to, std::move(datagram));
  }
}

void Tunnel::Send(ByteSpan datagram, const device::EndpointPtr& to) {
  SendTo(to, buf::Buffer::FromBytes(datagram));
}

void Tunnel::Trace(std::string_view line) { LogDebug(line); }

}  // namespace duvu::proxy::wireguard
