// The DNS section: name servers and static hosts.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/net_values.h"

namespace duvu::app::dns {
class NameServer;
}

namespace duvu::infra::conf {

// The address families that a "queryStrategy" asks for.
struct QueryFamilies {
  bool ipv4 = true;
  bool ipv6 = true;
};

QueryFamilies ParseQueryStrategy(std::string_view name);

// Written as an object, or as its address alone.
struct NameServerConfig {
  std::optional<Address> address;
  uint16_t port = 0;
  std::optional<Address> client_ip;
  bool skip_fallback = false;
  std::vector<std::string> domains;
  StringList expect_ips;
  std::string query_strategy;

  json::Fields Fields();
  Result<> UnmarshalJSON(const json::Value& value);
  Result<app::dns::NameServer> Build() const;
};

// Domain entries, each with the address or the addresses that answer for it.
struct HostsWrapper {
  std::map<std::string, std::vector<Address>> hosts;

  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON() { return json::Encode(hosts); }
};

struct DNSConfig final : Buildable {
  std::vector<NameServerConfig> servers;
  HostsWrapper hosts;
  std::optional<Address> client_ip;
  std::string tag;
  std::string query_strategy;
  bool disable_cache = false;
  bool disable_fallback = false;
  bool disable_fallback_if_match = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
