#include "duvu/infra/conf/freedom.h"

#include <algorithm>

#include "duvu/common/net/address.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/net/destination.h"
#include "duvu/common/net/port.h"
#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/records.h"
#include "duvu/infra/conf/socket.h"
#include "duvu/proxy/freedom/config.pb.h"

namespace duvu::infra::conf {
namespace {

struct Range {
  uint64_t low = 0;
  uint64_t high = 0;
};

Result<uint64_t> ParseEnd(std::string_view text, std::string_view name) {
  if (const auto number = ParseInteger<uint64_t>(text)) return *number;
  return Fail("Invalid ", name).Base(Fail("not a number: ", text));
}

// The ends may be written in either order.
Result<Range> ParseRange(std::string_view text, std::string_view low_name, std::string_view high_name) {
  const std::vector<std::string_view> parts = Split(text, '-');
  const uint64_t first = TRY(ParseEnd(parts[0], low_name));
  const uint64_t second = parts.size() == 2 ? TRY(ParseEnd(parts[1], high_name)) : first;
  return Range{std::min(first, second), std::max(first, second)};
}

Result<Range> ParsePackets(std::string_view text) {
  if (text.empty()) return Range{0, 0};
  if (EqualFold(text, "tlshello")) return Range{0, 1};
  const Range packets = TRY(ParseRange(text, "PacketsFrom", "PacketsTo"));
  if (packets.low == 0) return Fail("PacketsFrom can't be 0");
  return packets;
}

Result<common::protocol::ServerEndpoint> BuildRedirect(std::string_view text) {
  const auto split = net::SplitHostPort(text);
  if (!split) return Fail("invalid redirect address: ", text, ": ", split.error()).Base(split.error());
  const auto port = net::PortFromString(split->Port);
  if (!port) return Fail("invalid redirect port: ", text, ": ", port.error()).Base(port.error());
  common::protocol::ServerEndpoint server;
  server.set_port(*port);
  if (!split->Host.empty()) *server.mutable_address() = net::NewIPOrDomain(net::ParseAddress(split->Host));
  return server;
}

}  // namespace

json::Fields Fragment::Fields() { return {{"packets", packets}, {"length", length}, {"interval", interval}}; }

Result<proxy::freedom::Fragment> Fragment::Build() const {
  const Range writes = TRY(ParsePackets(packets));
  if (length.empty()) return Fail("Length can't be empty");
  const Range bytes = TRY(ParseRange(length, "LengthMin", "LengthMax"));
  if (bytes.low == 0) return Fail("LengthMin can't be 0");
  if (interval.empty()) return Fail("Interval can't be empty");
  const Range pause = TRY(ParseRange(interval, "IntervalMin", "IntervalMax"));

  proxy::freedom::Fragment config;
  config.set_packets_from(writes.low);
  config.set_packets_to(writes.high);
  config.set_length_min(bytes.low);
  config.set_length_max(bytes.high);
  config.set_interval_min(pause.low);
  config.set_interval_max(pause.high);
  return config;
}

json::Fields FreedomConfig::Fields() {
  return {{"domainStrategy", domain_strategy}, {"timeout", timeout},   {"redirect", redirect},
          {"userLevel", user_level},           {"fragment", fragment}, {"proxyProtocol", proxy_protocol}};
}

Result<TypedMessage> FreedomConfig::Build() const {
  using Record = proxy::freedom::Config;
  Record config;
  config.set_domain_strategy(static_cast<Record::DomainStrategy>(TRY(ParseDomainStrategy(domain_strategy))));
  if (fragment) *config.mutable_fragment() = TRY(fragment->Build());
  config.set_timeout(timeout);
  config.set_user_level(user_level);
  if (!redirect.empty())
    *config.mutable_destination_override()->mutable_server() = TRY(BuildRedirect(redirect));
  if (proxy_protocol <= 2) config.set_proxy_protocol(proxy_protocol);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
