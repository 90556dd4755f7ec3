/*
 * Routes packets between the tunnel and the peers. Outgoing packets find their peer by destination
 * address, incoming transport messages by the index in their header, and initiations by the public
 * key sealed inside them. Handshake messages that carry MACs pass the gate before any key exchange
 * is computed for them. The address table serves both directions: it picks the peer to send to,
 * and it checks that a decrypted packet's source belongs to the peer that sealed it.
 */
#include "duvu/proxy/wireguard/device/device.h"

namespace duvu::proxy::wireguard::device {
namespace {

struct IpHeader {
  ByteView source;
  ByteView destination;
  size_t packet_size;
};

// Nothing, unless the bytes begin with a whole IP packet.
std::optional<IpHeader> ReadIpHeader(ByteView bytes) {
  constexpr size_t kIPv4Size = 20;
  constexpr size_t kIPv6Size = 40;
  IpHeader header{};
  if (bytes.size() >= kIPv4Size && bytes[0] >> 4 == 4) {
    header = {bytes.subspan(12, 4), bytes.subspan(16, 4), LoadBigEndian<uint16_t>(bytes.subspan(2))};
  } else if (bytes.size() >= kIPv6Size && bytes[0] >> 4 == 6) {
    header = {bytes.subspan(8, 16), bytes.subspan(24, 16),
              kIPv6Size + LoadBigEndian<uint16_t>(bytes.subspan(4))};
  }
  // A header that matched neither version has size 0 and fails the first test. Bytes beyond the
  // packet are allowed, because a decrypted message may end in padding.
  if (header.packet_size < kIPv4Size || header.packet_size > bytes.size()) return std::nullopt;
  return header;
}

}  // namespace

// The gate reads the identity, so shared_ must be declared before gate_. It also stands before
// peers_, so the index table outlives the leases that the peers hold.
Device::Device(const Settings& settings, size_t mtu, Host& host)
    : shared_{.host = host, .identity = Identity(settings.private_key), .mtu = mtu},
      gate_(shared_.identity.public_key) {
  for (const PeerSettings& peer : settings.peers) {
    // One list of peers is often handed to all of them, so it may name this device too.
    if (peer.public_key == shared_.identity.public_key) continue;
    // peers_.size() is the position that this peer is about to take, so the ranges must be
    // assigned before the push_back. The first peer has position 0 and number 1.
    for (const AllowedRange& range : peer.allowed_ips)
      allowed_ips_.Assign(range.address, range.bits, peers_.size());
    peers_.push_back(std::make_unique<Peer>(shared_, peer, peers_.size() + 1));
    peers_by_key_[peer.public_key] = peers_.back().get();
  }
}

void Device::Up() {
  const TimePoint now = shared_.host.Now();
  for (const auto& peer : peers_) peer->Up(now);
}

void Device::RunTimers() {
  const TimePoint now = shared_.host.Now();
  shared_.alarm.Rang();
  for (const auto& peer : peers_) peer->RunTimers(now);
}

Peer* Device::OwnerOf(ByteView address) const {
  const std::optional<size_t> found = allowed_ips_.Find(address);
  return found ? peers_[*found].get() : nullptr;
}

std::optional<Datagram> Device::Encrypt(ByteSpan frame, size_t size) {
  Require(frame.size() >= kHeadroom + size + kTailroom, "no room around a packet");
  const std::optional<IpHeader> header = ReadIpHeader(frame.subspan(kHeadroom, size));
  Peer* const peer = header ? OwnerOf(header->destination) : nullptr;
  if (!peer) return std::nullopt;
  const ByteSpan message = peer->Encrypt(frame, size, shared_.host.Now());
  // Empty means that the peer has copied the packet into its queue; the caller may reuse the
  // frame.
  if (message.empty()) return std::nullopt;
  return Datagram{message, peer->CurrentEndpoint()};
}

ByteSpan Device::Decrypt(ByteSpan datagram, const EndpointPtr& from) {
  // A header and a tag take 32 bytes, which is exactly the size of a keep-alive.
  if (datagram.size() < sizeof(TransportHeader) + kTagSize) return {};
  if (const auto header = ReadMessage<TransportHeader>(datagram.first(sizeof(TransportHeader)))) [[likely]] {
    return OnTransport(*header, datagram.subspan(sizeof(TransportHeader)), from);
  }
  if (const Result<> taken = OnHandshake(datagram, from); !taken) {
    shared_.host.Trace(Concat("handshake refused: ", taken.error().String()));
  }
  return {};
}

ByteSpan Device::OnTransport(const TransportHeader& header, ByteSpan sealed, const EndpointPtr& from) {
  Peer* const peer = shared_.indices.Find(header.receiver);
  if (!peer) return {};
  const ByteSpan padded = peer->Decrypt(header, sealed, from, shared_.host.Now());
  const std::optional<IpHeader> ip = ReadIpHeader(padded);
  // A keep-alive ends here too, as it holds no IP header. The peer has already noted the message
  // as heard, even if its source address is refused.
  if (!ip || OwnerOf(ip->source) != peer) return {};
  return padded.first(ip->packet_size);
}

// What any stranger can send is dropped without an error, so that nobody can fill the log with it.
Result<> Device::OnHandshake(ByteView datagram, const EndpointPtr& from) {
  const TimePoint now = shared_.host.Now();
  if (const auto initiation = ReadMessage<Initiation>(datagram)) {
    if (!Admit(datagram, initiation->sender, from, now)) return {};
    Responder responder = TRY(Responder::Begin(shared_.identity, *initiation));
    // The claimed key is not proven yet. It only selects the peer, whose OnInitiation
    // authenticates the message before it changes any state.
    const auto peer = peers_by_key_.find(responder.Claimed());
    if (peer == peers_by_key_.end()) return Fail("unknown peer");
    return peer->second->OnInitiation(std::move(responder), *initiation, from, now);
  }
  if (const auto response = ReadMessage<Response>(datagram)) {
    Peer* const peer = shared_.indices.Find(response->receiver);
    // The index is looked up first, so a response to nothing we sent neither counts as load nor
    // draws a cookie reply.
    if (!peer || !Admit(datagram, response->sender, from, now)) return {};
    return peer->OnResponse(*response, from, now);
  }
  if (const auto reply = ReadMessage<CookieReply>(datagram)) {
    if (Peer* const peer = shared_.indices.Find(reply->receiver)) peer->OnCookieReply(*reply, now);
  }
  return {};
}

bool Device::Admit(ByteView message, const Index& sender, const EndpointPtr& from, TimePoint now) {
  const HandshakeGate::Verdict verdict = gate_.Judge(message, *from, now);
  if (verdict == HandshakeGate::Verdict::kDemandCookie) {
    // The reply goes to the index that the sender chose. Its 64 bytes are fewer than the 92 or 148
    // that caused it, so it cannot multiply traffic towards a forged address.
    CookieReply reply = gate_.Demand(message, sender, *from);
    shared_.host.Send(WireBytes(reply), from);
  }
  return verdict == HandshakeGate::Verdict::kAdmit;
}

}  // namespace duvu::proxy::wireguard::device
