#include "netstack/stack.h"

#include <algorithm>

#include "netstack/refusal.h"
#include "netstack/tcp_engine.h"
#include "netstack/udp_table.h"

namespace netstack {
namespace {

constexpr size_t kLeastMtu = 128;
constexpr size_t kMostMtu = 65535;

// An IPv4-mapped address has no place on the wire, and would pass for IPv4 further on.
bool IsUnicast(ByteView ip) {
  const net::Address address = *net::IPAddress(ip);
  if (address.IsUnspecified()) return false;
  return ip.size() == 4 ? ip[0] < 224 : ip[0] != 0xff && address.IsIPv6();
}

}  // namespace

Stack::Stack(StackOptions options)
    : options_(std::move(options)),
      writer_(options_.Mtu, options_.Output),
      udp_(std::make_unique<UdpTable>(options_, writer_)) {}

Stack::~Stack() = default;

Result<std::unique_ptr<Stack>> Stack::New(StackOptions options) {
  if (options.Mtu < kLeastMtu || options.Mtu > kMostMtu)
    return Fail("the MTU must be from ", kLeastMtu, " to ", kMostMtu);
  std::unique_ptr<Stack> stack(new Stack(std::move(options)));
  stack->tcp_ = TRY(TcpEngine::New(stack->options_, stack->writer_));
  return stack;
}

bool Stack::Owns(ByteView address) const {
  return std::ranges::any_of(options_.Addresses,
                             [&](const net::Address& own) { return std::ranges::equal(own.IP(), address); });
}

void Stack::Input(ByteView bytes) {
  std::optional<Packet> packet = ParsePacket(bytes);
  if (!packet || !IsUnicast(packet->source) || !IsUnicast(packet->destination)) return;
  if (packet->IsIPv6() && options_.RefuseIPv6) return RefuseIPv6(*packet, bytes, writer_);
  if (!options_.Accept && !Owns(packet->destination)) return;
  if (!packet->fragment) return Deliver(*packet);
  if (const std::optional<Bytes> whole = reassembler_.Add(*packet)) {
    packet->payload = *whole;
    Deliver(*packet);
  }
}

void Stack::Deliver(const Packet& packet) {
  if (packet.protocol == Protocol::TCP) return tcp_->Input(packet);
  if (packet.protocol == Protocol::UDP) return udp_->Input(packet);
  if (packet.protocol == (packet.IsIPv6() ? Protocol::ICMPv6 : Protocol::ICMP)) AnswerPing(packet);
}

// Only for the stack's own addresses: an answer in the name of a host beyond it would be a lie.
void Stack::AnswerPing(const Packet& packet) {
  const uint8_t request = packet.IsIPv6() ? 128 : 8;
  const uint8_t reply = packet.IsIPv6() ? 129 : 0;
  const ByteView message = packet.payload;
  if (message.size() < 8 || message.size() > kMostPayloadBytes || message[0] != request) return;
  if (!Owns(packet.destination) || PayloadChecksum(packet) != 0) return;

  const ByteSpan answer = writer_.Payload(message.size());
  std::ranges::copy(message, answer.begin());
  std::ranges::copy(std::array<uint8_t, 4>{reply}, answer.begin());
  writer_.Send(packet.destination, packet.source, packet.protocol);
}

Result<net::Address> Stack::SourceFor(const net::Address& remote) const {
  const auto own = std::ranges::find(options_.Addresses, remote.Family(), &net::Address::Family);
  if (own == options_.Addresses.end() || !IsUnicast(remote.IP()))
    return Error(std::make_error_code(std::errc::network_unreachable));
  // Nothing listens on the stack's own addresses, and such a packet is not for the link.
  if (Owns(remote.IP())) return Error(std::make_error_code(std::errc::connection_refused));
  return *own;
}

Task<Result<net::ConnectionPtr>> Stack::DialTCP(net::Destination remote) {
  const net::Address source = CO_TRY(SourceFor(remote.Address));
  co_return co_await tcp_->Dial(source, remote);
}

Result<net::ConnectionPtr> Stack::DialUDP(const net::Destination& remote) {
  return udp_->Dial(TRY(SourceFor(remote.Address)), remote);
}

}  // namespace netstack
