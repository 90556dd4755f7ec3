// Between destinations and Asio's socket addresses, and the first steps of every new socket.
#pragma once

#include <type_traits>

#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>

#include "duvu/common/net/socket/readiness.h"
#include "duvu/common/net/socket/socket.h"

namespace duvu::net {

using StreamEndpoint = boost::asio::generic::stream_protocol::endpoint;

Address FromAsio(const boost::asio::ip::address& ip);
boost::asio::ip::address ToAsio(const Address& ip);

Result<StreamEndpoint> ToStreamEndpoint(const Destination& destination);
Destination FromStreamEndpoint(const StreamEndpoint& endpoint);

// What the systems differ in: keeping a socket from child processes, and letting a listener have its port
// back at once without letting anyone else share it.
void KeepFromChildren(SocketHandle socket);
void AllowRebinding(SocketHandle socket);
// The protocol number of Multipath TCP, or 0 where the system has none.
int MultipathProtocol();

// Multipath TCP where the system offers it, else nothing, with the socket still closed.
template <class Socket>
bool OpenMultipath(Socket& socket, const typename Socket::protocol_type& protocol) {
  if constexpr (std::is_same_v<typename Socket::protocol_type, boost::asio::generic::stream_protocol>) {
    boost::system::error_code failure;
    return MultipathProtocol() != 0 && !socket.open({protocol.family(), MultipathProtocol()}, failure);
  }
  return false;
}

template <class Socket>
Result<> OpenSocket(Socket& socket, const typename Socket::protocol_type& protocol,
                    const Destination& address, const PrepareSocket& prepare, bool multipath = false) {
  boost::system::error_code failure;
  const bool opened = multipath && address.Network == Network::TCP && OpenMultipath(socket, protocol);
  if ((!opened && socket.open(protocol, failure)) || socket.non_blocking(true, failure)) {
    return SocketError(failure);
  }
  const auto handle = static_cast<SocketHandle>(socket.native_handle());
  KeepFromChildren(handle);
  if (address.Address == kAnyIPv6) socket.set_option(boost::asio::ip::v6_only(false), failure);
  // Small writes go out at once unless the socket's settings say otherwise.
  if (address.Network == Network::TCP) socket.set_option(boost::asio::ip::tcp::no_delay(true), failure);
  return prepare ? prepare(handle, address) : Result<>();
}

}  // namespace duvu::net
