/*
 * Converts between destinations and the raw socket addresses that Asio gives to the system. One
 * generic endpoint type carries both TCP and Unix addresses, so the protocol family decides how
 * its bytes are read back. A leading "@" in a path stands for an abstract Unix name in both
 * directions.
 */
#include "duvu/common/net/socket/endpoint.h"

#include <boost/asio/ip/tcp.hpp>

namespace duvu::net {
namespace {

namespace ip = boost::asio::ip;

// The same on both systems, though Windows declares it in a header that Asio does not use.
struct UnixAddress {
  uint16_t family = AF_UNIX;
  char path[108] = {};
};
constexpr size_t kPathOffset = offsetof(UnixAddress, path);

}  // namespace

Address FromAsio(const ip::address& ip) {
  // An IPv4 peer of a dual-stack socket arrives as a mapped IPv6 address and becomes plain IPv4 in
  // this constructor.
  return ip.is_v4() ? Address(Address::V4(ip.to_v4().to_bytes()))
                    : Address(Address::V6(ip.to_v6().to_bytes()));
}

ip::address ToAsio(const Address& ip) {
  if (ip.IsIPv4()) return ip::address_v4(LoadBigEndian<uint32_t>(ip.IP()));
  ip::address_v6::bytes_type bytes;
  std::ranges::copy(ip.IP(), bytes.begin());
  return ip::address_v6(bytes);
}

Result<StreamEndpoint> ToStreamEndpoint(const Destination& destination) {
  if (destination.Network != Network::UNIX) {
    // Domains have to be resolved before they get here.
    if (!destination.Address.IsIP()) return std::unexpected(Fail("not an IP address: ", destination.Address));
    return ip::tcp::endpoint(ToAsio(destination.Address), destination.Port);
  }
  const std::string path = destination.Address.String();
  const bool abstract = path.starts_with('@');
  UnixAddress address;
  // A file path needs room for its terminating zero, so it may have 107 characters; an abstract
  // name has no terminator and may have 108 with its "@".
  if (path.empty() || path.size() + !abstract > sizeof address.path) {
    return std::unexpected(Fail("invalid socket path: ", path));
  }
  path.copy(address.path, path.size());
  if (abstract) address.path[0] = '\0';
  // The size decides where an abstract name ends. "/run/a" takes 2 + 6 + 1 = 9 bytes, "@a" takes 2
  // + 2 = 4.
  return StreamEndpoint(&address, kPathOffset + path.size() + !abstract);
}

Destination FromStreamEndpoint(const StreamEndpoint& endpoint) {
  const std::string_view bytes(reinterpret_cast<const char*>(endpoint.data()), endpoint.size());
  if (endpoint.protocol().family() == AF_UNIX) {
    // An unnamed socket may report fewer bytes than the offset, and substr throws when it starts
    // past the end.
    const std::string_view path = bytes.substr(std::min(kPathOffset, bytes.size()));
    if (path.empty() || path.front() == '\0') return UnixDestination(Concat("@", path.substr(!path.empty())));
    return UnixDestination(path.substr(0, path.find('\0')));
  }
  ip::tcp::endpoint tcp;
  bytes.copy(reinterpret_cast<char*>(tcp.data()), tcp.capacity());
  return TCPDestination(FromAsio(tcp.address()), tcp.port());
}

}  // namespace duvu::net
