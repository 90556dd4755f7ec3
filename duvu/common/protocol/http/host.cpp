#include "duvu/common/protocol/http/host.h"

#include "duvu/common/text/strings.h"

namespace duvu::protocol::http {

Result<net::Destination> ParseHost(std::string_view text, net::Port default_port) {
  const Result<net::HostPort> split = net::SplitHostPort(text);
  if (!split && !split.error().Is(net::ErrMissingPort)) return split.error();
  const auto [host, port_text] = split.value_or(net::HostPort{text, ""});

  const auto port = port_text.empty() ? default_port : ParseInteger<net::Port>(port_text);
  if (!port) return Fail("invalid port range: ", port_text);
  return net::TCPDestination(net::ParseAddress(host), *port);
}

}  // namespace duvu::protocol::http
