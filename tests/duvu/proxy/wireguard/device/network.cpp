/*
 * Builds test packets and settings, and moves datagrams and time for the simulated devices.
 * Node::Write and the device's own timers end in Node::Send, which records a flight and queues it
 * unless it is lost; Network::Run delivers the queue, then jumps the clock to the next timer.
 */
#include "tests/duvu/proxy/wireguard/device/network.h"

#include <algorithm>

namespace duvu::proxy::wireguard::device {
namespace {

Bytes IPv4(uint8_t number) { return {10, 0, 0, number}; }
Bytes IPv6(uint8_t number) { return {0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, number}; }

// Fixed keys make runs repeatable, and the recorded initiation in device_test.cpp depends on them.
Key PrivateKey(uint8_t number) {
  Key key;
  key.fill(number);
  return key;
}

}  // namespace

// Sets just the version, length and addresses, so size must be at least 20.
Bytes IPv4Packet(uint8_t from, uint8_t to, size_t size) {
  Bytes packet(size, 0xab);
  packet[0] = 0x45;
  std::ranges::copy(BigEndian<uint16_t>(size), &packet[2]);
  std::ranges::copy(IPv4(from), &packet[12]);
  std::ranges::copy(IPv4(to), &packet[16]);
  return packet;
}

Bytes IPv6Packet(uint8_t from, uint8_t to, size_t size) {
  Bytes packet(size, 0xab);
  packet[0] = 0x60;
  // IPv6 counts the bytes after its 40-byte header: a size of 48 gives 8. A size below 40 would
  // wrap.
  std::ranges::copy(BigEndian<uint16_t>(size - 40), &packet[4]);
  std::ranges::copy(IPv6(from), &packet[8]);
  std::ranges::copy(IPv6(to), &packet[24]);
  return packet;
}

Settings SettingsOf(uint8_t self, std::initializer_list<uint8_t> peers) {
  Settings settings{.private_key = PrivateKey(self)};
  for (const uint8_t peer : peers) {
    settings.peers.push_back({.public_key = Identity(PrivateKey(peer)).public_key,
                              .allowed_ips = {{IPv4(peer), 32}, {IPv6(peer), 128}},
                              .endpoint = std::make_shared<Place>(peer)});
  }
  return settings;
}

Node::Node(Network& network, uint8_t place, const Settings& settings)
    : network(network), place(place), device(settings, kMtu, *this) {
  // Up may call back into Send and WakeAt. It runs here because wake_at is initialised after
  // device.
  device.Up();
}

void Node::Write(ByteView packet) {
  // Filled with a nonzero byte so that a device cannot count on clean room around the packet.
  Bytes frame(Device::kHeadroom + packet.size() + Device::kTailroom, 0xee);
  std::ranges::copy(packet, &frame[Device::kHeadroom]);
  if (const auto datagram = device.Encrypt(frame, packet.size())) Send(datagram->bytes, datagram->to);
}

// Takes a copy, so decrypting leaves the recorded flight as it was and a test can present it
// again. Handshake messages and refused datagrams yield an empty packet.
void Node::Receive(Flight flight) {
  const ByteView packet = device.Decrypt(flight.bytes, std::make_shared<Place>(flight.from));
  if (!packet.empty()) delivered.emplace_back(packet.begin(), packet.end());
}

TimePoint Node::Now() const { return network.now; }

std::chrono::system_clock::time_point Node::WallNow() const {
  return std::chrono::system_clock::time_point(network.now.time_since_epoch());
}

void Node::Send(ByteSpan datagram, const EndpointPtr& to) {
  const Flight flight{
      place, static_cast<Place&>(*to).number, {datagram.begin(), datagram.end()}, network.now};
  // Recorded before the loss is decided, so the history also shows what never arrived.
  network.history.push_back(flight);
  if (!network.loses(flight)) network.under_way.push_back(flight);
}

Node& Network::Add(uint8_t place, const Settings& settings) {
  // A list keeps the returned reference valid when more nodes are added.
  return nodes_.emplace_back(*this, place, settings);
}

void Network::Carry() {
  // Receive may queue answers at the back, and the loop carries those too. A flight to a place
  // without a node vanishes.
  for (; !under_way.empty(); under_way.pop_front()) {
    const auto node = std::ranges::find(nodes_, under_way.front().to, &Node::place);
    if (node != nodes_.end()) node->Receive(under_way.front());
  }
}

void Network::Run(Duration duration) {
  const TimePoint end = now + duration;
  for (;;) {
    Carry();
    Node& next = *std::ranges::min_element(nodes_, {}, &Node::wake_at);
    if (next.wake_at > end) break;
    // Cleared before RunTimers, which may set a new time; clearing afterwards would lose it. A
    // timer due exactly at the end still runs.
    now = std::exchange(next.wake_at, TimePoint::max());
    next.device.RunTimers();
  }
  now = end;
}

}  // namespace duvu::proxy::wireguard::device
