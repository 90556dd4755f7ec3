// A WireGuard device without I/O: IP packets in, datagrams out, and the other way round. It works in the
// caller's buffers, on one thread, and does nothing between calls; destroying it closes it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "duvu/proxy/wireguard/device/allowed_ips.h"
#include "duvu/proxy/wireguard/device/peer.h"

namespace duvu::proxy::wireguard::device {

// A message to send. Both members are good until the next call of the device.
struct Datagram {
  ByteSpan bytes;
  const EndpointPtr& to;
};

class Device {
 public:
  // The room that Encrypt needs before and after a packet.
  static constexpr size_t kHeadroom = sizeof(TransportHeader);
  static constexpr size_t kTailroom = 15 + kTagSize;

  // The host must outlive the device, and is not called before Up. `mtu` is that of the tunnel's interface.
  Device(const Settings& settings, size_t mtu, Host& host);

  // Greets the peers that have a persistent keep-alive; the others are greeted by their first packet.
  void Up();

  // Turns the IP packet of `size` bytes at frame[kHeadroom] into a datagram that starts at frame[0]. Gives
  // nothing when no peer owns the destination, or when the packet must wait for a handshake: it then leaves
  // through Host::Send.
  std::optional<Datagram> Encrypt(ByteSpan frame, size_t size);

  // Takes any datagram from the network, and gives the IP packet in it: a part of the same bytes. That is
  // empty for handshakes, keep-alives and all that is forged, repeated or from an address that its peer does
  // not own.
  ByteSpan Decrypt(ByteSpan datagram, const EndpointPtr& from);

  // Answers Host::WakeAt. Calling it early does no harm.
  void RunTimers();

 private:
  ByteSpan OnTransport(const TransportHeader& header, ByteSpan sealed, const EndpointPtr& from);
  Result<> OnHandshake(ByteView datagram, const EndpointPtr& from);
  bool Admit(ByteView message, const Index& sender, const EndpointPtr& from, TimePoint now);
  Peer* OwnerOf(ByteView address) const;

  Shared shared_;
  HandshakeGate gate_;
  std::vector<std::unique_ptr<Peer>> peers_;
  std::map<Key, Peer*> peers_by_key_;
  AllowedIps allowed_ips_;
};

}  // namespace duvu::proxy::wireguard::device
