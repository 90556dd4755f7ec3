// A TCP/IP stack in user space: IP packets on one side, connections on the other. It lives on the event loop.
// Any number of stacks can run at once, also with equal addresses.
//
// Destroying a stack resets its connections. They may outlive it, and then fail.
#pragma once

#include <vector>

#include "duvu/common/net/conn/connection.h"
#include "netstack/ip/packet.h"
#include "netstack/ip/reassembler.h"

namespace netstack {

class TcpEngine;
class UdpTable;

// Is given each new connection, whose LocalAddr is what the peer asked for, with the network. It must not use
// or destroy the connection before it returns: it starts a task that does.
using Acceptor = std::function<void(net::ConnectionPtr)>;

// What makes datagrams one accepted flow.
enum class UdpFlows {
  // Their source and their destination.
  PerDestination,
  // Their source alone. Each is marked with its destination, and an answer is sent from what its mark says.
  PerSource,
};

struct StackOptions {
  size_t Mtu = 1500;
  // The most that one TCP connection holds in each direction; up to 4 MiB.
  size_t Window = 4 << 20;
  // The stack's own: it dials from the first of each family, and answers pings to all.
  std::vector<net::Address> Addresses;
  // Takes the packets that leave. It must not call back into any stack.
  PacketSink Output;
  // With this, the stack accepts TCP and UDP for every unicast address.
  Acceptor Accept;
  UdpFlows Flows = UdpFlows::PerDestination;
  // Then no IPv6 packet is carried: each is refused at once (refusal.h), and nothing of it is accepted.
  bool RefuseIPv6 = false;
};

class Stack {
 public:
  static Result<std::unique_ptr<Stack>> New(StackOptions options);
  ~Stack();

  // Takes a packet that has arrived. What is malformed, or meant for nobody here, is dropped.
  void Input(ByteView packet);

  // To an IP address. Interrupt resets the connection; Close and CloseWrite deliver what has been written.
  Task<Result<net::ConnectionPtr>> DialTCP(net::Destination remote);
  // A port of its own. A datagram goes where its mark says, or else to `remote`; those that arrive are marked
  // with their source.
  Result<net::ConnectionPtr> DialUDP(const net::Destination& remote);

 private:
  explicit Stack(StackOptions options);
  bool Owns(ByteView address) const;
  Result<net::Address> SourceFor(const net::Address& remote) const;
  void Deliver(const Packet& packet);
  void AnswerPing(const Packet& packet);

  const StackOptions options_;
  PacketWriter writer_;
  Reassembler reassembler_;
  std::unique_ptr<UdpTable> udp_;
  std::unique_ptr<TcpEngine> tcp_;
};

}  // namespace netstack
