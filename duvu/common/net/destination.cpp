/*
 * Prints destinations and parses them from text. ParseDestination takes off the network prefix,
 * has SplitHostPort cut the rest at its last colon, then gives the host to ParseAddress and the
 * port to PortFromString. The split parts are views into the caller's text and last no longer than
 * it does.
 */
#include "duvu/common/net/destination.h"

namespace duvu::net {

std::string ToString(Network network) {
  constexpr const char* kNames[] = {"Unknown", "RawTCP", "TCP", "UDP", "UNIX"};
  const auto number = static_cast<int>(network);
  // AsNetwork casts numbers from records unchecked, so one outside the table is printed as digits.
  return number >= 0 && number < std::ssize(kNames) ? kNames[number] : std::to_string(number);
}

std::string_view SystemString(Network network) {
  switch (network) {
    case Network::TCP:
      return "tcp";
    case Network::UDP:
      return "udp";
    case Network::UNIX:
      return "unix";
    default:
      return "unknown";
  }
}

std::string Destination::NetAddr() const {
  if (Network == net::Network::TCP || Network == net::Network::UDP) return Concat(Address, ":", Port);
  return Network == net::Network::UNIX ? Address.String() : "";
}

std::string Destination::String() const { return Concat(SystemString(Network), ":", NetAddr()); }

Result<HostPort> SplitHostPort(std::string_view text) {
  const auto refuse = [text](const Error& why) { return Error(Concat("address ", text)).Base(why); };
  const size_t colon = text.rfind(':');
  // "[::1]" has colons but no port; without the bracket test it would be cut into "[:" and "1]".
  if (colon == text.npos || (text.starts_with('[') && text.ends_with(']'))) return refuse(ErrMissingPort);

  HostPort split{text.substr(0, colon), text.substr(colon + 1)};
  if (split.Host.starts_with('[') && split.Host.ends_with(']')) {
    split.Host = split.Host.substr(1, split.Host.size() - 2);
  } else if (split.Host.contains(':')) {
    // A bare "::1" ends up here, since its last colon may belong to the address.
    return refuse(Error("too many colons in address"));
  }
  // The outer pair is gone by now, so what remains is a stray bracket, as in "[a]b:80".
  if (split.Host.find_first_of("[]") != text.npos || split.Port.find_first_of("[]") != text.npos) {
    return refuse(Error("unexpected bracket in address"));
  }
  return split;
}

Result<Destination> ParseDestination(std::string_view text) {
  if (text.starts_with("unix:")) return UnixDestination(text.substr(5));
  Destination destination;
  if (text.starts_with("tcp:")) destination.Network = Network::TCP;
  if (text.starts_with("udp:")) destination.Network = Network::UDP;
  // A valid network means that one of the two prefixes matched, and both are four characters long.
  if (destination.IsValid()) text.remove_prefix(4);

  const HostPort split = TRY(SplitHostPort(text));
  if (!split.Host.empty()) destination.Address = ParseAddress(split.Host);
  if (!split.Port.empty()) destination.Port = TRY(PortFromString(split.Port));
  return destination;
}

}  // namespace duvu::net
