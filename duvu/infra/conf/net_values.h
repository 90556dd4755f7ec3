// Addresses, networks and ports as the configuration writes them. A text that reads "env:NAME" in place of an
// address or a port stands for the value of that environment variable.
#pragma once

#include <optional>

#include "duvu/common/net/address.h"
#include "duvu/common/net/network.pb.h"
#include "duvu/infra/conf/string_list.h"

namespace duvu::common::net {
class IPOrDomain;
class PortList;
class PortRange;
}  // namespace duvu::common::net

namespace duvu::infra::conf {

struct Address : net::Address {
  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON() const;
  common::net::IPOrDomain Build() const;
};

// A name that is not known gives Unknown.
common::net::Network BuildNetwork(std::string_view name);

using NetworkList = std::optional<StringList>;

// An absent list means TCP.
std::vector<common::net::Network> BuildNetworks(const NetworkList& names);

// 443 or "1000-2000".
struct PortRange {
  uint32_t from = 0;
  uint32_t to = 0;

  Result<> UnmarshalJSON(const json::Value& value);
  common::net::PortRange Build() const;
  std::string String() const;
};

// 443 or "80, 443, 1000-2000". The ranges stay as written: unsorted, overlapping, even backwards.
struct PortList {
  std::vector<PortRange> ranges;

  Result<> UnmarshalJSON(const json::Value& value);
  json::Value MarshalJSON() const;
  common::net::PortList Build() const;
};

}  // namespace duvu::infra::conf
