// One stack's UDP: sorts arriving datagrams into flows, each of which is a connection.
#pragma once

#include <map>

#include "netstack/stack.h"

namespace netstack {

class UdpTable {
 public:
  UdpTable(const StackOptions& options, PacketWriter& writer) : options_(options), writer_(writer) {}
  ~UdpTable();

  void Input(const Packet& packet);
  Result<net::ConnectionPtr> Dial(const net::Address& source, const net::Destination& remote);

 private:
  class Flow;
  // The local and the remote end. What a flow does not depend on is left empty.
  using Key = std::pair<net::Destination, net::Destination>;

  static Key DialledKey(net::Port port) { return {net::UDPDestination(net::kAnyIP, port), {}}; }
  void Send(const net::Destination& from, const net::Destination& to, ByteView payload);

  const StackOptions& options_;
  PacketWriter& writer_;
  std::map<Key, Flow*> flows_;
};

}  // namespace netstack
