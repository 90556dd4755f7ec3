/*
 * Chooses a server by the configured destination. A domain address is read first as a reserved
 * word, then as a URL whose scheme picks the kind; an IP address, or a URL with none of the listed
 * schemes, goes on to the UDP server. A null dispatcher is what sets the +local kinds of TCP and
 * HTTPS apart from the routed ones.
 */
#include "duvu/app/dns/kinds.h"
#include "duvu/common/text/strings.h"

namespace duvu::app::dns {

net::Destination HostDestination(const http::Url& url, uint16_t default_port, net::Network network) {
  return {net::ParseAddress(url.host), url.port.value_or(default_port), network};
}

Result<std::unique_ptr<Server>> NewServer(const net::Destination& destination, Dispatcher& dispatcher,
                                          ServerStrategy strategy) {
  if (destination.Address.IsDomain()) {
    const std::string& text = destination.Address.Domain();
    if (EqualFold(text, "localhost")) return NewLocalNameServer();
    if (EqualFold(text, "fakedns")) return NewFakeDNSServer();
    // Text that does not parse as a URL fails here and does not reach the UDP case.
    const http::Url url = TRY(http::Url::Parse(text));
    if (url.scheme == "https") return NewDoHNameServer(url, &dispatcher, strategy);
    if (url.scheme == "https+local") return NewDoHNameServer(url, nullptr, strategy);
    if (url.scheme == "quic+local") return NewQUICNameServer(url, text, strategy);
    if (url.scheme == "tcp") return NewTCPNameServer(url, &dispatcher, strategy);
    if (url.scheme == "tcp+local") return NewTCPNameServer(url, nullptr, strategy);
  }
  // Changed in a copy, so that the error below shows the destination as configured.
  net::Destination address = destination;
  if (address.Network == net::Network::Unknown) address.Network = net::Network::UDP;
  if (address.Network != net::Network::UDP) {
    return Fail("No available name server could be created from ", destination).AtWarning();
  }
  if (address.Port == 0) address.Port = 53;
  return NewClassicNameServer(std::move(address), dispatcher);
}

}  // namespace duvu::app::dns
