// Devices on a simulated network with a simulated clock.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <optional>

#include "duvu/proxy/wireguard/device/device.h"

namespace duvu::proxy::wireguard::device {

// A place on the network is one byte, and so is an address inside the tunnel: 10.0.0.N or fd00::N.
struct Place : Endpoint {
  explicit Place(uint8_t number) : number(number) {}
  Bytes DstToBytes() const override { return {192, 0, 2, number, 0x6c, 0xca}; }
  uint8_t number;
};

struct Flight {
  uint8_t from;
  uint8_t to;
  Bytes bytes;
  TimePoint sent;
};

Bytes IPv4Packet(uint8_t from, uint8_t to, size_t size = 28);
Bytes IPv6Packet(uint8_t from, uint8_t to, size_t size = 48);

// The settings of node `self`, whose peers each own their two tunnel addresses and are found at their number.
Settings SettingsOf(uint8_t self, std::initializer_list<uint8_t> peers);

class Network;

class Node : public Host {
 public:
  static constexpr size_t kMtu = 1420;

  Node(Network& network, uint8_t place, const Settings& settings);

  void Write(ByteView packet);
  void Receive(Flight flight);

  TimePoint Now() const override;
  std::chrono::system_clock::time_point WallNow() const override;
  void WakeAt(TimePoint when) override { wake_at = when; }
  void Send(ByteSpan datagram, const EndpointPtr& to) override;
  void Trace(std::string_view) override {}

  Network& network;
  uint8_t place;
  Device device;
  TimePoint wake_at = TimePoint::max();
  std::vector<Bytes> delivered;
};

class Network {
 public:
  Node& Add(uint8_t place, const Settings& settings);

  // Carries datagrams until none is left, then runs timers as the time passes.
  void Run(Duration duration = {});

  // What has been sent, lost or not, by a node and of a message type.
  template <class Message>
  std::vector<Flight> Sent(uint8_t from) const {
    std::vector<Flight> found;
    for (const Flight& flight : history) {
      if (flight.from == from && flight.bytes[0] == Message::kType[0]) found.push_back(flight);
    }
    return found;
  }

  TimePoint now{1h};
  std::function<bool(const Flight&)> loses = [](const Flight&) { return false; };
  std::deque<Flight> under_way;
  std::vector<Flight> history;

 private:
  void Carry();

  std::list<Node> nodes_;
};

}  // namespace duvu::proxy::wireguard::device
