// The system's resolver, asked directly: Asio reports its "no data" as "no such host", and the two mean
// different things to a caller that has other places to ask.
#include <bit>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "duvu/common/async/defer.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/net/socket/readiness.h"
#include "duvu/common/net/socket/socket.h"

namespace duvu::net {
namespace {

// Gives nullopt for a family other than IPv4 and IPv6, which LookUp then leaves out. bit_cast
// copies the bytes as they lie, in network order, and compiles only if both types have the same
// size.
std::optional<Address> FromSocketAddress(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    return Address(std::bit_cast<Address::V4>(v4));
  }
  if (address->sa_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    return Address(std::bit_cast<Address::V6>(v6));
  }
  return std::nullopt;
}

// Blocks until the system's resolver has answered, so it must stay off the loop.
Result<std::vector<Address>> LookUp(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // With the type left open, getaddrinfo lists an address once for each type of socket, and the
  // result would hold duplicates.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int failure = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (failure == EAI_NONAME) return ErrNoSuchHost;
  if (failure == EAI_NODATA) return ErrNoAddress;
  if (failure) return SocketError({failure, boost::asio::error::get_addrinfo_category()});
  // Set up only after the failures have returned, since found holds a list to free only on
  // success.
  Defer release([found] { ::freeaddrinfo(found); });
  std::vector<Address> addresses;
  for (const addrinfo* answer = found; answer; answer = answer->ai_next) {
    if (const auto address = FromSocketAddress(answer->ai_addr)) addresses.push_back(*address);
  }
  return addresses;
}

}  // namespace

Task<Result<std::vector<Address>>> Resolve(std::string host) {
  return OffLoop([host = std::move(host)]() -> Result<std::vector<Address>> {
    const Error lookup("lookup " + host);
    // c_str() ends at the first NUL for the resolver, so "a\0b" would be looked up as "a".
    if (host.empty() || host.contains('\0')) return lookup.Base(ErrNoSuchHost);
    auto addresses = LookUp(host);
    if (!addresses) return lookup.Base(addresses.error());
    return addresses;
  });
}

}  // namespace duvu::net
