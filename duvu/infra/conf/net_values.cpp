#include "duvu/infra/conf/net_values.h"

#include "duvu/common/net/address.pb.h"
#include "duvu/common/net/convert.h"
#include "duvu/common/net/port.h"
#include "duvu/common/net/port.pb.h"
#include "duvu/common/platform/platform.h"
#include "duvu/infra/conf/json/codec.h"
#include "duvu/infra/conf/names.h"

namespace duvu::infra::conf {
namespace {

constexpr std::string_view kEnvPrefix = "env:";
constexpr uint32_t kMaxPort = 65535;

std::string ResolveEnv(std::string_view text) {
  if (!CutPrefix(text, kEnvPrefix)) return std::string(text);
  return platform::EnvFlag(text).GetValue();
}

Result<PortRange> ParseIntPort(std::string_view literal) {
  const std::optional<uint32_t> number = ParseInteger<uint32_t>(literal);
  if (!number || (literal.size() > 1 && literal.starts_with('0'))) return Fail("not a port number");
  TRY(net::PortFromInt(*number));
  return PortRange{*number, *number};
}

Result<PortRange> ParseStringPort(std::string_view written) {
  const std::string text = ResolveEnv(written);
  const size_t dash = text.find('-');
  const uint32_t from = TRY(net::PortFromString(text.substr(0, dash)));
  if (dash == std::string::npos) return PortRange{from, from};
  return PortRange{from, TRY(net::PortFromString(text.substr(dash + 1)))};
}

Result<PortRange> ParseListItem(std::string_view item) {
  if (item.contains('-') || item.contains(kEnvPrefix))
    return Wrap(ParseStringPort(item), "invalid port range: ", item);
  return Wrap(ParseIntPort(item), "invalid port: ", item);
}

}  // namespace

Result<> Address::UnmarshalJSON(const json::Value& value) {
  const std::string text = TRY(Wrap(json::As<std::string>(value), "invalid address: ", json::Write(value)));
  net::Address::operator=(net::ParseAddress(ResolveEnv(text)));
  return {};
}

json::Value Address::MarshalJSON() const { return json::Value::Text(String()); }

common::net::IPOrDomain Address::Build() const { return net::NewIPOrDomain(*this); }

common::net::Network BuildNetwork(std::string_view name) {
  using enum common::net::Network;
  return FindName<common::net::Network>(name, {{"tcp", TCP}, {"udp", UDP}, {"unix", UNIX}}).value_or(Unknown);
}

std::vector<common::net::Network> BuildNetworks(const NetworkList& names) {
  if (!names) return {common::net::TCP};
  std::vector<common::net::Network> networks;
  for (const std::string& name : *names) networks.push_back(BuildNetwork(name));
  return networks;
}

Result<> PortRange::UnmarshalJSON(const json::Value& value) {
  const Result<PortRange> range =
      value.kind == json::Kind::kText ? ParseStringPort(value.text) : ParseIntPort(value.text);
  if (!range) return Fail("invalid port range: ", json::Write(value));
  if (range->to < range->from) return Fail("invalid port range ", range->from, " -> ", range->to);
  *this = *range;
  return {};
}

common::net::PortRange PortRange::Build() const {
  common::net::PortRange record;
  record.set_from(from);
  record.set_to(to);
  return record;
}

std::string PortRange::String() const { return Concat(from, '-', to); }

Result<> PortList::UnmarshalJSON(const json::Value& value) {
  ranges.clear();
  if (value.kind != json::Kind::kText) {
    const uint32_t port = TRY(Wrap(json::As<uint32_t>(value), "invalid port: ", json::Write(value)));
    // As in a text: a rule's matcher keeps 16 bits, so 70000 would stand for port 4464.
    if (port > kMaxPort) return Fail("invalid port: ", port);
    if (port != 0) ranges.push_back({port, port});
    return {};
  }
  for (const std::string_view part : Split(value.text, ',')) {
    const std::string_view item = TrimSpace(part);
    if (!item.empty()) ranges.push_back(TRY(ParseListItem(item)));
  }
  return {};
}

json::Value PortList::MarshalJSON() const { return json::Value::Text(Join(ranges, ",")); }

common::net::PortList PortList::Build() const {
  common::net::PortList record;
  for (const PortRange& range : ranges) *record.add_range() = range.Build();
  return record;
}

}  // namespace duvu::infra::conf
