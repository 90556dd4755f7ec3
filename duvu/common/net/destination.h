// An endpoint: address, port and network. It also serves as the address of a socket.
#pragma once

#include "duvu/common/net/address.h"
#include "duvu/common/net/port.h"

namespace duvu::net {

// The numbers are those of the configuration records.
enum class Network { Unknown, RawTCP, TCP, UDP, UNIX };

// "TCP", and "tcp" as the system calls it.
std::string ToString(Network network);
std::string_view SystemString(Network network);

struct Destination {
  bool IsValid() const { return Network != net::Network::Unknown; }
  // "[::1]:53", or the path of a Unix socket.
  std::string NetAddr() const;
  // "udp:[::1]:53"
  std::string String() const;

  auto operator<=>(const Destination&) const = default;

  net::Address Address;
  net::Port Port = 0;
  net::Network Network = net::Network::Unknown;
};

inline Destination TCPDestination(Address address, Port port) {
  return {std::move(address), port, Network::TCP};
}
inline Destination UDPDestination(Address address, Port port) {
  return {std::move(address), port, Network::UDP};
}
inline Destination UnixDestination(std::string_view path) { return {DomainAddress(path), 0, Network::UNIX}; }

struct HostPort {
  std::string_view Host;
  std::string_view Port;
};

// The cause of SplitHostPort's error when the text names no port.
inline const Error ErrMissingPort{"missing port in address"};

// Splits "host:port" or "[host]:port". Either may be empty.
Result<HostPort> SplitHostPort(std::string_view text);

// Without "tcp:", "udp:" or "unix:" in front, the network stays Unknown.
Result<Destination> ParseDestination(std::string_view text);

}  // namespace duvu::net

template <>
struct std::hash<duvu::net::Destination> {
  size_t operator()(const duvu::net::Destination& destination) const {
    const size_t rest = size_t{destination.Port} << 3 | static_cast<size_t>(destination.Network);
    return std::hash<duvu::net::Address>()(destination.Address) ^ rest * 0x9e3779b97f4a7c15;
  }
};
